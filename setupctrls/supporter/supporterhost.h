#pragma once

#include <QWidget>

class QLabel;
class TSetupSupporter;

// The place of the non-visual setup supporter on a form: a small labelled widget that a form designer can
// show, select and store, which owns the supporter and carries its settings. At run time it is invisible;
// while a page is edited it shows its name. The supporter takes the host's component name.
class TSetupSupporterHost : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSetupSupporterHost)
    Q_PROPERTY(QString CompanyName READ CompanyName WRITE setCompanyName)
    Q_PROPERTY(QString CardNameA READ CardNameA WRITE setCardNameA)
    Q_PROPERTY(QString CardNameB READ CardNameB WRITE setCardNameB)
    Q_PROPERTY(bool UseCardNameB READ UseCardNameB WRITE setUseCardNameB)
    Q_PROPERTY(QString CallHow READ CallHow WRITE setCallHow)
    Q_PROPERTY(bool MultiPort READ MultiPort WRITE setMultiPort)
    // An 8-bit count; a designer edits it as a number from 0 to 255.
    Q_PROPERTY(int Channels READ Channels WRITE setChannels)
    Q_PROPERTY(bool ChangeButtons READ ChangeButtons WRITE setChangeButtons)
    Q_PROPERTY(bool bSeries READ bSeries WRITE setBSeries)

public:
    explicit TSetupSupporterHost(QWidget *parent = nullptr);
    ~TSetupSupporterHost() override;

    TSetupSupporter *supporter() const { return m_supporter; }

    QString CompanyName() const;
    void setCompanyName(const QString &value);
    QString CardNameA() const;
    void setCardNameA(const QString &value);
    QString CardNameB() const;
    void setCardNameB(const QString &value);
    bool UseCardNameB() const;
    void setUseCardNameB(bool value);
    QString CallHow() const;
    void setCallHow(const QString &value);
    bool MultiPort() const;
    void setMultiPort(bool value);
    int Channels() const;
    void setChannels(int value);
    bool ChangeButtons() const;
    void setChangeButtons(bool value);
    bool bSeries() const;
    // Named as a form compiler calls the setter of bSeries.
    void setBSeries(bool value);

private:
    TSetupSupporter *m_supporter;
    QLabel *m_label = nullptr;
};
