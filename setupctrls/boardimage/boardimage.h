#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QMenuBar;
class TPicture;

// The board photograph on the main window and the parent of the highlights.
class TBoardImage : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TBoardImage)
    // A form stores the references by component name and the photograph as the path of its JPEG file, after
    // AutoSize and Stretch, so that loading it does not resize the image.
    Q_PROPERTY(QString First READ FirstName WRITE setFirst)
    Q_PROPERTY(QString Menu READ MenuName WRITE setMenu)
    Q_PROPERTY(bool CenterOnForm READ CenterOnForm WRITE setCenterOnForm)
    Q_PROPERTY(bool Scale READ Scale WRITE setScale)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool Center READ Center WRITE setCenter)
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(QString Picture READ PictureFile WRITE setPicture)

public:
    explicit TBoardImage(QWidget *parent = nullptr);
    ~TBoardImage() override;

    // The highlight at which the guided walk starts (SetupCtrls::GuidedWalk::start). The image only keeps it,
    // so it knows it as a widget; by name (below), only a TBoardHighlight is taken.
    QWidget *First() const;
    void setFirst(QWidget *first);
    QMenuBar *Menu() const;
    void setMenu(QMenuBar *menu);
    // The references by name, as a form loads them: kept as names until resolveReferences, once the whole
    // form exists (the components named come later in it).
    void setFirst(const QString &name);
    void setMenu(const QString &name);
    QString FirstName() const;
    QString MenuName() const;
    // Links the components named; returns the names that no component of the form has (empty when all
    // resolved).
    QStringList resolveReferences();
    bool CenterOnForm() const { return m_centerOnForm; }
    void setCenterOnForm(bool value);
    bool Scale() const { return m_scale; }
    void setScale(bool value);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool value);
    bool Center() const { return m_center; }
    void setCenter(bool value);
    bool Stretch() const { return m_stretch; }
    void setStretch(bool value);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool value);

    // The picture is owned by the image; setPicture copies the given one.
    TPicture *Picture() const { return m_picture; }
    void setPicture(const TPicture &picture);
    // Loads the picture from a JPEG file (a resource path too). A file that cannot be read or decoded is
    // reported by a message box and leaves the picture empty. The path is kept for the form.
    void setPicture(const QString &path);
    QString PictureFile() const { return m_pictureFile; }

    // Where the image stood at its first paint, before it centred itself; 0 until then.
    int DesignLeft() const { return m_designLeft; }
    int DesignTop() const { return m_designTop; }
    bool DesignPosSaved() const { return m_designPosSaved; }
    double AspectRatio() const { return m_aspectRatio; }
    // The image covers its whole area (Qt's opaque paint attribute).
    bool isOpaque() const;

    // Destination of the picture in control coordinates.
    QRect PictureRect() const;

    // Asked whenever the size of the image is to follow its picture: proposes the picture's size (at run time
    // even 0 x 0 for an empty picture; in design mode an empty picture leaves the proposal alone).
    virtual bool CanAutoSize(int &newWidth, int &newHeight);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void HandlePictureChange();
    void loadPictureFile(bool report);

    TPicture *m_picture = nullptr;
    bool m_stretch = false;
    bool m_center = false;
    bool m_transparent = false;
    bool m_drawing = false;
    double m_aspectRatio = 1.0;
    bool m_scale = true;
    QPointer<QMenuBar> m_menu;
    bool m_centerOnForm = true;
    bool m_designPosSaved = false;
    QPointer<QWidget> m_first;
    int m_designLeft = 0;
    int m_designTop = 0;
    bool m_autoSize = true;
    QString m_pendingFirst;
    QString m_pendingMenu;
    QString m_pictureFile;
};
