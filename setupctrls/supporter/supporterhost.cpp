/*
 * Puts a setup supporter on a form by wrapping it in a small widget that creates and owns it.
 * Settings live in the supporter alone, with the host keeping no copy, so a value read here is the
 * one the supporter works with. The constructor creates the supporter first, as the name
 * forwarding and the accessors use its pointer without a check.
 */
#include "supporterhost.h"

#include "designmode.h"
#include "setupsupporter.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

TSetupSupporterHost::TSetupSupporterHost(QWidget *parent)
    : QWidget(parent), m_supporter(new TSetupSupporter(this))
{
    // Connected before the design-mode return, so the name is also passed on at run time.
    connect(this, &QObject::objectNameChanged, m_supporter,
            [this](const QString &name) { m_supporter->setObjectName(name); });
    if (!talvo::inDesignMode(this)) {
        // Hidden explicitly, so that showing the form does not show the host.
        setVisible(false);
        return;
    }
    // While edited: a framed label with the component's name and class, like a non-visual component's icon.
    m_label = new QLabel(this);
    m_label->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    const auto showName = [this] {
        m_label->setText(objectName() + QStringLiteral("\n(TSetupSupporter)"));
    };
    connect(this, &QObject::objectNameChanged, this, showName);
    // Fills the label at once; the signal only reports later name changes.
    showName();
    resize(120, 40);
}

// The supporter and the label are child widgets, so the base class destructor deletes them.
TSetupSupporterHost::~TSetupSupporterHost() = default;

QString TSetupSupporterHost::CompanyName() const
{
    return m_supporter->CompanyName();
}

void TSetupSupporterHost::setCompanyName(const QString &value)
{
    m_supporter->setCompanyName(value);
}

QString TSetupSupporterHost::CardNameA() const
{
    return m_supporter->CardNameA();
}

void TSetupSupporterHost::setCardNameA(const QString &value)
{
    m_supporter->setCardNameA(value);
}

QString TSetupSupporterHost::CardNameB() const
{
    return m_supporter->CardNameB();
}

void TSetupSupporterHost::setCardNameB(const QString &value)
{
    m_supporter->setCardNameB(value);
}

bool TSetupSupporterHost::UseCardNameB() const
{
    return m_supporter->UseCardNameB();
}

void TSetupSupporterHost::setUseCardNameB(bool value)
{
    m_supporter->setUseCardNameB(value);
}

QString TSetupSupporterHost::CallHow() const
{
    return m_supporter->CallHow();
}

void TSetupSupporterHost::setCallHow(const QString &value)
{
    m_supporter->setCallHow(value);
}

bool TSetupSupporterHost::MultiPort() const
{
    return m_supporter->MultiPort();
}

void TSetupSupporterHost::setMultiPort(bool value)
{
    m_supporter->setMultiPort(value);
}

int TSetupSupporterHost::Channels() const
{
    return m_supporter->Channels();
}

void TSetupSupporterHost::setChannels(int value)
{
    // Limits the value before the cast, which would otherwise wrap: 256 is stored as 255, not 0.
    m_supporter->setChannels(static_cast<quint8>(std::clamp(value, 0, 255)));
}

bool TSetupSupporterHost::ChangeButtons() const
{
    return m_supporter->ChangeButtons();
}

void TSetupSupporterHost::setChangeButtons(bool value)
{
    m_supporter->setChangeButtons(value);
}

bool TSetupSupporterHost::bSeries() const
{
    return m_supporter->bSeries();
}

void TSetupSupporterHost::setBSeries(bool value)
{
    m_supporter->setbSeries(value);
}
