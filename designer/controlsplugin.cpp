/*
 * Offers the board-page controls to Qt Designer, each described by one row of a table.
 * ControlsPlugin turns the rows into ControlPlugin objects when it is constructed, and Designer
 * fetches them through customWidgets(). Each ControlPlugin answers from its own row, including the
 * function that builds the widget. Its initialize() switches design mode on for the whole process,
 * not just for that control.
 */
#include "controlsplugin.h"

#include "boardhighlight.h"
#include "boardimage.h"
#include "controlicons.h"
#include "designmode.h"
#include "radiopanel.h"
#include "setupsupporter.h"
#include "threejumper.h"

#include <QTimer>

namespace designerplugin {
namespace {

template <class T> QWidget *create(QWidget *parent)
{
    return new T(parent);
}

// Highlights need this second step after construction, so they do not use create<T>. The highlight
// is the timer's context object: if it is deleted first, the queued call is dropped.
QWidget *createHighlight(QWidget *parent)
{
    auto *highlight = new TBoardHighlight(parent);
    // A form being opened names the panel before the panel exists. Once the whole form is there (Designer
    // builds it in one go, before it returns to the event loop) the name is linked as a page being loaded
    // links it: no synchronize question.
    QTimer::singleShot(0, highlight, [highlight] { highlight->resolveRadioPanel(); });
    return highlight;
}

// Rows fill ControlDescription by position, so values must keep the order of its fields; the two
// numbers are the initial width and height. The class name must match the type the create function
// builds, because Designer stores that name in the form.
QList<ControlDescription> descriptions()
{
    return {
        {QStringLiteral("TBoardImage"), QStringLiteral("boardimage.h"),
         QStringLiteral("Board image: the board photograph, parent of the highlights"),
         QStringLiteral(
             "Shows the board photograph (Picture: the path of a JPEG file) and holds the highlight "
             "rings. While edited it draws a dashed outline, keeps its height at the picture's "
             "aspect ratio (Scale) and does not centre itself."),
         true, 105, 105, &create<TBoardImage>},
        {QStringLiteral("TBoardHighlight"), QStringLiteral("boardhighlight.h"),
         QStringLiteral("Board highlight: a ring over a part of the board"),
         QStringLiteral(
             "A ring in the colour of its HighlightType over the photograph; at run time it opens a "
             "popup with its RadioPanel (a panel's name) and adds a menu entry named by Title. Place "
             "it on a board image."),
         false, 65, 65, &createHighlight},
        {QStringLiteral("TRadioPanel"), QStringLiteral("radiopanel.h"),
         QStringLiteral("Radio panel: the content of a highlight's popup"),
         QStringLiteral(
             "Holds the labels, jumpers and radio buttons of a popup; Lines is the popup's status text. "
             "Its place is where the popup opens relative to the board image. Hidden at run time until "
             "its popup takes it in."),
         true, 194, 100, &create<TRadioPanel>},
        {QStringLiteral("TThreeJumper"), QStringLiteral("threejumper.h"),
         QStringLiteral("Three-pin jumper: a clickable jumper drawing"),
         QStringLiteral("A three-pin header whose jumper block moves to its next place on every click."),
         false, 43, 18, &create<TThreeJumper>},
        {QStringLiteral("TSetupSupporter"), QStringLiteral("setupsupporter.h"),
         QStringLiteral("Setup supporter (TSetupSupporter): the guide's help and support windows"),
         QStringLiteral(
             "The non-visual setup supporter with its settings, shown here by its name. At run time it is "
             "invisible and builds the title, the help and the support windows."),
         false, 120, 40, &create<TSetupSupporter>},
    };
}

} // namespace

ControlPlugin::ControlPlugin(ControlDescription description, QObject *parent)
    : QObject(parent), m_description(std::move(description))
{}

ControlPlugin::~ControlPlugin() = default;

QString ControlPlugin::group() const
{
    return QStringLiteral("TALVO-24 Board Page");
}

QIcon ControlPlugin::icon() const
{
    return controlIcon(m_description.className);
}

QWidget *ControlPlugin::createWidget(QWidget *parent)
{
    return m_description.create(parent);
}

void ControlPlugin::initialize(QDesignerFormEditorInterface *)
{
    if (m_initialized)
        return;
    talvo::setDesignMode(true);
    m_initialized = true;
}

QString ControlPlugin::domXml() const
{
    // Drops the leading T for the default object name: TBoardImage becomes BoardImage.
    const QString name = m_description.className.mid(1).remove(QLatin1String("Host"));
    // The two-string arg() fills %1 and %2 together; each later arg() fills the lowest marker
    // left, so width must come before height. TThreeJumper gives a ThreeJumper of 43 by 18.
    return QStringLiteral("<ui language=\"c++\"><widget class=\"%1\" name=\"%2\">"
                          "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>%3</width>"
                          "<height>%4</height></rect></property></widget></ui>")
        .arg(m_description.className, name)
        .arg(m_description.width)
        .arg(m_description.height);
}

ControlsPlugin::ControlsPlugin(QObject *parent) : QObject(parent)
{
    // The temporary list lives until the loop ends, so its descriptions can be moved out. Each
    // ControlPlugin is a child of this object, which deletes it; m_controls just holds pointers,
    // in table order.
    for (ControlDescription &description : descriptions())
        m_controls << new ControlPlugin(std::move(description), this);
}

ControlsPlugin::~ControlsPlugin() = default;

} // namespace designerplugin
