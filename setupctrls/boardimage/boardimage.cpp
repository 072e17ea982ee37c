#include "boardimage.h"

#include "designmode.h"
#include "jpegdecoder.h"
#include "mainform.h"
#include "messagebox.h"
#include "picture.h"
#include "syscolors.h"
#include "vclmath.h"
#include "windowframe.h"

#include <QFile>
#include <QMenuBar>
#include <QPainter>
#include <QWindow>

namespace {

// The highlight of the image's form named `name`, known by its class name: the image sits below the
// highlights and does not see their declarations.
QWidget *findHighlight(const QWidget *image, const QString &name)
{
    QWidget *form = talvo::formOf(image);
    if (!form || name.isEmpty())
        return nullptr;
    const QList<QWidget *> named = form->findChildren<QWidget *>(name);
    for (QWidget *widget : named) {
        if (widget->inherits("TBoardHighlight"))
            return widget;
    }
    return nullptr;
}

} // namespace

TBoardImage::TBoardImage(QWidget *parent) : QWidget(parent)
{
    // A panel: Qt fills it with the button face before the image paints.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, talvo::buttonFaceColor());
    setPalette(pal);

    m_picture = new TPicture(this);
    connect(m_picture, &TPicture::changed, this, &TBoardImage::HandlePictureChange);
    resize(105, 105);
    // The window manager can change the main window's frame, and so its outer size, after the client area
    // has taken its new size (openbox, maximizing, announces the new frame last): the image centres itself
    // again then, as nothing else would paint it.
    connect(talvo::FrameChanges::instance(), &talvo::FrameChanges::frameChanged, this,
            [this](QWindow *changed) {
                if (m_centerOnForm && window()->windowHandle() == changed)
                    update();
            });
}

TBoardImage::~TBoardImage() = default;

QWidget *TBoardImage::First() const
{
    return m_first;
}

QMenuBar *TBoardImage::Menu() const
{
    return m_menu;
}

void TBoardImage::setFirst(QWidget *first)
{
    m_first = first;
    m_pendingFirst.clear();
}

void TBoardImage::setMenu(QMenuBar *menu)
{
    m_menu = menu;
    m_pendingMenu.clear();
}

void TBoardImage::setFirst(const QString &name)
{
    m_first = nullptr;
    m_pendingFirst = name;
}

void TBoardImage::setMenu(const QString &name)
{
    m_menu = nullptr;
    m_pendingMenu = name;
}

QString TBoardImage::FirstName() const
{
    return m_first ? m_first->objectName() : m_pendingFirst;
}

QString TBoardImage::MenuName() const
{
    return m_menu ? m_menu->objectName() : m_pendingMenu;
}

QStringList TBoardImage::resolveReferences()
{
    QStringList missing;
    if (!m_pendingFirst.isEmpty()) {
        if (QWidget *first = findHighlight(this, m_pendingFirst))
            setFirst(first);
        else
            missing << m_pendingFirst;
    }
    if (!m_pendingMenu.isEmpty()) {
        if (auto *menu = talvo::findComponent<QMenuBar>(this, m_pendingMenu))
            setMenu(menu);
        else
            missing << m_pendingMenu;
    }
    return missing;
}

void TBoardImage::setCenterOnForm(bool value)
{
    m_centerOnForm = value;
}

void TBoardImage::setScale(bool value)
{
    if (m_scale == value)
        return;
    m_scale = value;
    HandlePictureChange();
}

void TBoardImage::setAutoSize(bool value)
{
    if (m_autoSize == value)
        return;
    m_autoSize = value;
    // Only an image that has been created (shown) takes its picture's size here: one still being built keeps
    // the size its form gives it. At run time an empty picture proposes 0 x 0.
    if (value && testAttribute(Qt::WA_WState_Created)) {
        int w = width();
        int h = height();
        if (CanAutoSize(w, h))
            resize(w, h);
    }
}

bool TBoardImage::CanAutoSize(int &newWidth, int &newHeight)
{
    if (talvo::inDesignMode(this) && (m_picture->width() <= 0 || m_picture->height() <= 0))
        return true;
    // The image has no alignment of its own, so both dimensions follow the picture.
    newWidth = m_picture->width();
    newHeight = m_picture->height();
    return true;
}

void TBoardImage::setCenter(bool value)
{
    if (m_center == value)
        return;
    m_center = value;
    HandlePictureChange();
}

void TBoardImage::setStretch(bool value)
{
    if (m_stretch == value)
        return;
    m_stretch = value;
    HandlePictureChange();
}

void TBoardImage::setTransparent(bool value)
{
    if (m_transparent == value)
        return;
    m_transparent = value;
    HandlePictureChange();
}

void TBoardImage::setPicture(const TPicture &picture)
{
    m_picture->assign(picture);
}

void TBoardImage::setPicture(const QString &path)
{
    m_pictureFile = path;
    // A designer may make the file reachable only after the form has loaded (a resource path, say): there a
    // picture that does not load yet is tried again at the next paint, without a box.
    loadPictureFile(!talvo::inDesignMode(this));
}

void TBoardImage::loadPictureFile(bool report)
{
    TPicture picture;
    if (!m_pictureFile.isEmpty()) {
        QFile file(m_pictureFile);
        try {
            if (!file.open(QIODevice::ReadOnly))
                throw SetupCtrls::JpegError(QStringLiteral("Cannot open the picture %1: %2")
                                                .arg(m_pictureFile, file.errorString())
                                                .toStdString());
            picture.loadJpeg(file.readAll());
        } catch (const SetupCtrls::JpegError &error) {
            // A picture that does not load costs the page its photograph, not the program its life.
            if (!report)
                return;
            talvo::showErrorBox(error);
        }
    }
    setPicture(picture);
}

bool TBoardImage::isOpaque() const
{
    return testAttribute(Qt::WA_OpaquePaintEvent);
}

QRect TBoardImage::PictureRect() const
{
    const int pw = m_picture->width();
    const int ph = m_picture->height();
    if (m_stretch)
        return QRect(0, 0, width(), height());
    if (m_center)
        return QRect((width() - pw) / 2, (height() - ph) / 2, pw, ph);
    return QRect(0, 0, pw, ph);
}

void TBoardImage::HandlePictureChange()
{
    const int pw = m_picture->width();
    const int ph = m_picture->height();
    if (pw > 0 && ph > 0) {
        m_aspectRatio = static_cast<double>(ph) / static_cast<double>(pw);
        if (m_autoSize)
            setGeometry(x(), y(), pw, ph);
    }
    if (m_picture->hasGraphic()) {
        // Neither a metafile nor an icon can be held here, so the flag is always handed on.
        m_picture->setTransparent(m_transparent);
        const bool covers = !m_picture->transparent() && (m_stretch || (pw >= width() && ph >= height()));
        setAttribute(Qt::WA_OpaquePaintEvent, covers);
        // Palette realisation matters only on palette displays; a true-colour screen needs none.
    } else {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
    if (!m_drawing)
        update();
}

void TBoardImage::paintEvent(QPaintEvent *)
{
    if (!m_designPosSaved) {
        m_designLeft = x();
        m_designTop = y();
        m_designPosSaved = true;
    }
    const bool designing = talvo::inDesignMode(this);
    if (m_centerOnForm && !designing) {
        if (QWidget *parent = parentWidget()) {
            // The parent's outer size: for a form (whose client area holds the image) its whole frame, title
            // and menu bar included, with the frame the window manager has around it now.
            const QWidget *form = talvo::formOfClientArea(parent);
            const QSize outer = form ? form->size().grownBy(talvo::currentFrame(form)) : parent->size();
            const int left = (outer.width() - width()) / 2;
            const int top = (outer.height() - height()) / 2;
            if (left != x() || top != y()) {
                // This paint's painter still points at the old place, and for an opaque widget Qt
                // moves the old pixels along instead of repainting (they are half drawn right now). So the
                // image draws itself once more, whole, at its new place.
                move(left, top);
                update();
                return;
            }
        }
    }
    if (designing && !m_picture->hasGraphic() && !m_pictureFile.isEmpty())
        loadPictureFile(false);
    QPainter painter(this);
    if (designing) {
        if (m_scale) {
            const int h = talvo::roundHalfEven(width() * m_aspectRatio);
            if (h != height())
                resize(width(), h);
        }
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
    const bool saved = m_drawing;
    m_drawing = true;
    try {
        m_picture->draw(painter, PictureRect());
    } catch (...) {
        m_drawing = saved;
        throw;
    }
    m_drawing = saved;
}
