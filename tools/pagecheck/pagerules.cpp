/*
 * Holds a form, already read into memory, against what the program and its build offer, and
 * collects faults in a list instead of stopping at the first. checkPage makes a fresh Checker,
 * whose run goes through the checks one after another; they append to one shared list, which is
 * sorted by line at the end. checkHighlights also turns the form's highlights into small records,
 * and the checks for unused panels, links, overlaps and accelerators read those records, so they
 * have to come after it. The other checks need just the form and the contract. The free functions
 * ahead of the class look up Qt's classes and properties and word the messages.
 */
#include "pagerules.h"

#include "pagehandlers.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDial>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFrame>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHash>
#include <QImageReader>
#include <QKeySequence>
#include <QKeySequenceEdit>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

namespace {

using namespace Qt::StringLiterals;

// These are compared with a component's class name as whole strings, so a class derived from one
// of them is not treated as one.
const QString boardImageClass = u"TBoardImage"_s;
const QString highlightClass = u"TBoardHighlight"_s;
const QString panelClass = u"TRadioPanel"_s;
const QString supporterClass = u"TSetupSupporter"_s;

// The Qt classes a page can be drawn with, and the properties each has. uic takes any class name; one outside
// this list and not declared as a custom widget is a typing error or a control the build does not have.
const QHash<QString, const QMetaObject *> &qtClasses()
{
    // Built once, on the first call. The values point to Qt's static meta-objects, which live as
    // long as the program, so they can be handed out freely. Lookup is by exact name with no
    // fallback to a base class, which is why derived classes such as QDateEdit and QDateTimeEdit
    // both have entries.
    static const QHash<QString, const QMetaObject *> classes = [] {
        QHash<QString, const QMetaObject *> byName;
        for (const QMetaObject *meta :
             {&QWidget::staticMetaObject,        &QMainWindow::staticMetaObject,
              &QDialog::staticMetaObject,        &QFrame::staticMetaObject,
              &QLabel::staticMetaObject,         &QPushButton::staticMetaObject,
              &QToolButton::staticMetaObject,    &QRadioButton::staticMetaObject,
              &QCheckBox::staticMetaObject,      &QCommandLinkButton::staticMetaObject,
              &QGroupBox::staticMetaObject,      &QMenuBar::staticMetaObject,
              &QMenu::staticMetaObject,          &QStatusBar::staticMetaObject,
              &QToolBar::staticMetaObject,       &QLineEdit::staticMetaObject,
              &QTextEdit::staticMetaObject,      &QPlainTextEdit::staticMetaObject,
              &QTextBrowser::staticMetaObject,   &QComboBox::staticMetaObject,
              &QSpinBox::staticMetaObject,       &QDoubleSpinBox::staticMetaObject,
              &QSlider::staticMetaObject,        &QDial::staticMetaObject,
              &QScrollBar::staticMetaObject,     &QProgressBar::staticMetaObject,
              &QLCDNumber::staticMetaObject,     &QListWidget::staticMetaObject,
              &QTreeWidget::staticMetaObject,    &QTableWidget::staticMetaObject,
              &QListView::staticMetaObject,      &QTreeView::staticMetaObject,
              &QTableView::staticMetaObject,     &QTabWidget::staticMetaObject,
              &QStackedWidget::staticMetaObject, &QToolBox::staticMetaObject,
              &QScrollArea::staticMetaObject,    &QSplitter::staticMetaObject,
              &QDockWidget::staticMetaObject,    &QDialogButtonBox::staticMetaObject,
              &QDateEdit::staticMetaObject,      &QTimeEdit::staticMetaObject,
              &QDateTimeEdit::staticMetaObject,  &QCalendarWidget::staticMetaObject,
              &QFontComboBox::staticMetaObject,  &QKeySequenceEdit::staticMetaObject,
              &QGraphicsView::staticMetaObject,  &QAction::staticMetaObject})
            byName.insert(QString::fromLatin1(meta->className()), meta);
        return byName;
    }();
    return classes;
}

// Classes whose click a handler can be bound to (the program binds actions, buttons, jumpers and highlights).
bool hasClick(const QString &className)
{
    // Matched by exact name: a custom widget derived from QPushButton is refused until its own
    // name is added here.
    static const QSet<QString> clickable{u"QAction"_s,      u"QPushButton"_s,    u"QToolButton"_s,
                                         u"QRadioButton"_s, u"QCheckBox"_s,      u"QCommandLinkButton"_s,
                                         u"TThreeJumper"_s, u"TBoardHighlight"_s};
    return clickable.contains(className);
}

// Joins the program's handler names into one line for the fault message, so that the list shown
// follows the program's own table.
QString handlerNames()
{
    QStringList names;
    for (const std::string_view name : settings::pageHandlerNames)
        names.append(QString::fromLatin1(name));
    return names.join(u", "_s);
}

// Gives the text a fault shows for a component. Without a name it falls back on the class, as in
// "(a QLabel without a name)", so that the reader still has something to look for.
QString describe(const FormComponent &component)
{
    return component.name.isEmpty() ? u"(a %1 without a name)"_s.arg(component.className) : component.name;
}

// Keeps a missing property apart from one set to false, so that the caller can choose the default.
// Any text but "true", after trimming, counts as false; "True" and "1" do too.
std::optional<bool> boolProperty(const FormComponent &component, const QString &name)
{
    const FormProperty *p = component.property(name);
    if (!p)
        return std::nullopt;
    return p->text.trimmed() == "true"_L1;
}

// A missing property and an empty one both give an empty string. Callers that need the property's
// line for a fault look the property up again.
QString stringProperty(const FormComponent &component, const QString &name)
{
    const FormProperty *p = component.property(name);
    return p ? p->text : QString();
}

// Properties that uic handles itself rather than by a setter of the same name.
const QSet<QString> &uicOwnProperties()
{
    // Without the entry for buddy, a label with a buddy would be reported: QLabel has setBuddy,
    // but no Qt property of that name for the meta-object lookup to find.
    static const QSet<QString> names{u"objectName"_s, u"buddy"_s};
    return names;
}

// Edit distance of two names, ignoring case, for suggesting the property a misspelt one meant.
qsizetype distance(const QString &a, const QString &b)
{
    // One row of the usual edit distance table is enough. After round i, row[j] is the number of
    // edits between the first i letters of a and the first j of b. For "txt" and "text" the last
    // cell is 1, the one missing letter.
    QList<qsizetype> row(b.size() + 1);
    // Before the first round a's part is empty, so reaching j letters of b takes j insertions.
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // Holds the previous round's value of the cell to the left, which the loop below
        // overwrites before the next cell needs it.
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[j];
            const bool same = a[i - 1].toCaseFolded() == b[j - 1].toCaseFolded();
            // The cheapest of three steps: drop a letter of a, insert a letter of b, or go on from
            // the diagonal, which is free when the letters match and costs 1 for a replacement.
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The writable property of `meta` closest to `name`, when one is close enough to be what was meant.
QString nearestProperty(const QMetaObject &meta, const QString &name)
{
    QString best;
    // Together with the strict comparison below this admits distances 0 to 2. Distance 0 is
    // possible because case is ignored: "wordwrap" finds "wordWrap", which the exact lookup had
    // missed.
    qsizetype bestDistance = 3;
    for (int i = 0; i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        // A read-only property would fail the same setter check, so suggesting it would lead to
        // the next fault.
        if (!property.isWritable())
            continue;
        const QString candidate = QString::fromLatin1(property.name());
        const qsizetype d = distance(candidate, name);
        // Being strict, this keeps the first of equally close names. Qt numbers inherited
        // properties first, so a base class's property wins a tie.
        if (d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

// Serves twice: as the values a HighlightType may have, and as the menus within which accelerators
// are compared. A type added here takes part in both; the wording of the HighlightType fault lists
// the names separately.
constexpr std::array highlightTypes{"htOptions"_L1, "htSettings"_L1, "htCalibration"_L1};

// Meant for one run: the fault and highlight lists are not cleared, so a second run on the same
// object would report everything twice. Form and contract are held by reference and must outlive
// the object.
class Checker {
public:
    Checker(const Form &form, const PageContract &contract) : m_form(form), m_contract(contract) {}

    QList<PageFault> run()
    {
        checkFormClass();
        checkNamesAndClasses();
        checkProperties();
        checkHandlers();
        checkMenuEntries();
        checkBoardImages();
        checkHighlights();
        checkUnusedPanels();
        checkLinks();
        checkOverlaps();
        checkAccelerators();
        checkSupporter();
        // The sort is stable, so faults on the same line stay in the order in which the checks
        // above found them. Moving a check can therefore change the order of the output.
        std::stable_sort(m_faults.begin(), m_faults.end(),
                         [](const PageFault &a, const PageFault &b) { return a.line < b.line; });
        return m_faults;
    }

private:
    // What the later checks need of one highlight. Both numbers are positions in the form's
    // component list, and the texts are empty when the form does not set the property.
    struct Highlight {
        int index = -1;
        int image = -1; // the board image it lies on, or -1
        QString title;
        QString type;
        QString panel;
        // Empty when the form gives no geometry, which keeps the highlight out of the overlap
        // check.
        std::optional<QRect> rect;
    };

    // Takes the line by itself, for faults that belong to a property or a menu entry rather than
    // to the start of its component. The fault's warning flag keeps its default, false.
    void fault(int line, const QString &component, const QString &message)
    {
        m_faults.append({line, component, message});
    }
    void fault(const FormComponent &component, const QString &message)
    {
        fault(component.line, describe(component), message);
    }
    void warning(const FormComponent &component, const QString &message)
    {
        m_faults.append({component.line, describe(component), message, true});
    }

    // The class of a component as uic compiles it: a Qt class or one of the program's controls; null for a
    // class the checker does not know (a custom widget of another build).
    const QMetaObject *metaObjectOf(const QString &className) const
    {
        // The program's controls are asked first, so a control that has the name of a Qt class
        // hides that class.
        if (const QMetaObject *control = m_contract.controls.value(className))
            return control;
        return qtClasses().value(className);
    }

    // uic compiles a property into a call of its setter ("set" and the name with its first letter raised); a
    // property its class does not have stops the build inside uic's output, far from the form. A dynamic
    // property (stdset="0") is set by name and needs no setter.
    void checkProperties()
    {
        for (const FormComponent &component : m_form.components) {
            const QMetaObject *meta = metaObjectOf(component.className);
            // There is nothing to compare the properties with. If the class is not declared
            // either, checkNamesAndClasses reports it, so it is passed over here without a
            // message.
            if (!meta)
                continue;
            for (const FormProperty &property : component.properties) {
                if (!property.stdset || uicOwnProperties().contains(property.name))
                    continue;
                // The lookup covers inherited properties and minds the case, as C++ does with the
                // setter's name. A property that exists but is read-only has no setter to call, so
                // it is treated like one that does not exist.
                const int index = meta->indexOfProperty(property.name.toUtf8().constData());
                if (index >= 0 && meta->property(index).isWritable())
                    continue;
                const QString near = nearestProperty(*meta, property.name);
                fault(
                    property.line, describe(component),
                    u"a %1 has no property \"%2\"%3: uic would compile a call to a setter that does not exist"_s
                        .arg(component.className, property.name,
                             near.isEmpty() ? QString() : u" (did you mean \"%1\"?)"_s.arg(near)));
            }
        }
    }

    // A menu or menu bar lists actions and menus by name; one that names nothing of the form (an action
    // deleted while the menu still lists it) stops the build where the program takes the action.
    void checkMenuEntries()
    {
        for (const FormComponent &component : m_form.components) {
            for (const FormReference &entry : component.addedActions) {
                // Designer writes this word for a separating line; it is not the name of an action
                // and must not be looked up.
                if (entry.name == "separator"_L1)
                    continue;
                const int target = m_form.indexOf(entry.name);
                if (target < 0)
                    fault(entry.line, describe(component),
                          u"lists the action \"%1\", which the form does not have"_s.arg(entry.name));
                else if (const QString &kind = m_form.components[target].className;
                         kind != "QAction"_L1 && kind != "QMenu"_L1)
                    fault(entry.line, describe(component),
                          u"lists \"%1\", a %2, neither an action nor a menu"_s.arg(entry.name, kind));
            }
        }
    }

    // A panel that no highlight names is never shown; the page still works, so it is only suspicious.
    void checkUnusedPanels()
    {
        for (const FormComponent &component : m_form.components) {
            // Unnamed panels are left to checkNamesAndClasses. Here their empty name would equal
            // the empty panel of a highlight without a RadioPanel and make them look used.
            if (component.className != panelClass || component.name.isEmpty())
                continue;
            // One highlight naming the panel is enough, whether or not that highlight has faults
            // of its own. This compares names only.
            const bool used = std::any_of(m_highlights.cbegin(), m_highlights.cend(),
                                          [&](const Highlight &h) { return h.panel == component.name; });
            if (!used)
                warning(component,
                        u"no highlight names this radio panel in its RadioPanel: it never shows"_s);
        }
    }

    // Tells three cases apart, and at most one is reported: no class, a class other than the
    // contract's, or the right class on a main window of another name. With the contract asking
    // for "Page", a form of class "Page" whose window is called "Window" gets the warning; a form
    // of class "Window" gets the error.
    void checkFormClass()
    {
        // The first component is taken to be the main window. On a form without components, "form"
        // stands in for it in the message.
        const QString top = m_form.components.isEmpty() ? u"form"_s : describe(m_form.components.first());
        if (m_form.formClass.isEmpty()) {
            // A missing element has no line of its own, so the fault goes to the first line.
            fault(1, u"form"_s, u"no <class>: uic cannot compile a form without one"_s);
        } else if (m_form.formClass != m_contract.formClass) {
            fault(m_form.formClassLine, top,
                  u"the form's class is \"%1\", but the program compiles the page as Ui::%2; Qt Designer "
                  u"names the class after the main window, so name the main window %2 and save again"_s.arg(
                      m_form.formClass, m_contract.formClass));
        } else if (!m_form.components.isEmpty() && m_form.components.first().name != m_form.formClass) {
            // uic compiles this form, but Designer's next save renames the class after the main window.
            warning(
                m_form.components.first(),
                u"the main window's name differs from the form's class %1: Qt Designer will save the class "
                u"under the main window's name, which the program cannot compile"_s.arg(m_form.formClass));
        }
        // Stands apart from the chain above, so a form that has neither class nor main window gets
        // both faults. It is placed at the class's line when there is one.
        if (m_form.components.isEmpty())
            fault(m_form.formClassLine > 0 ? m_form.formClassLine : 1, u"form"_s,
                  u"no <widget>: the form has no main window"_s);
    }

    void checkNamesAndClasses()
    {
        // The declared names are gathered first, so that a custom widget may extend one declared
        // further down.
        QSet<QString> customs;
        for (const FormCustomWidget &custom : m_form.customWidgets) {
            if (!custom.className.isEmpty())
                customs.insert(custom.className);
        }
        // A base class may be a Qt class or any declared one. The contract's own controls are not
        // consulted here or for the components below: a form that uses such a control must still
        // declare it under customwidgets.
        for (const FormCustomWidget &custom : m_form.customWidgets) {
            if (custom.className.isEmpty())
                fault(custom.line, u"customwidgets"_s, u"a custom widget without a <class>"_s);
            else if (!qtClasses().contains(custom.extends) && !customs.contains(custom.extends))
                fault(custom.line, custom.className,
                      u"extends \"%1\", which is neither a Qt widget nor another custom widget"_s.arg(
                          custom.extends));
        }
        QHash<QString, int> firstLine;
        for (const FormComponent &component : m_form.components) {
            if (component.className.isEmpty())
                fault(component, u"a <widget> without a class"_s);
            else if (!qtClasses().contains(component.className) && !customs.contains(component.className))
                fault(component,
                      u"unknown class \"%1\": neither a Qt widget nor declared under <customwidgets>"_s.arg(
                          component.className));
            if (component.name.isEmpty()) {
                fault(component, u"no name: every component needs one"_s);
                // An empty name must not get into the map, or the next unnamed component would
                // also be reported as having a name already taken.
                continue;
            }
            const auto seen = firstLine.constFind(component.name);
            if (seen != firstLine.cend())
                fault(component, u"the name is taken already, by the component at line %1"_s.arg(*seen));
            else
                firstLine.insert(component.name, component.line);
        }
    }

    // The name is tested before the class, so a component with an unknown handler gets one fault
    // even if it has no click either; the second comes to light once the name is right.
    void checkHandlers()
    {
        for (const FormComponent &component : m_form.components) {
            const FormProperty *onClick = component.property(u"OnClick"_s);
            if (!onClick)
                continue;
            // The program's own rule, so that what passes here binds there.
            if (!settings::pageHandlerIndex(onClick->text.toUtf8().toStdString()))
                fault(onClick->line, describe(component),
                      u"OnClick names \"%1\", which is no handler of the main window (it has: %2)"_s.arg(
                          onClick->text, handlerNames()));
            else if (!hasClick(component.className))
                fault(onClick->line, describe(component),
                      u"OnClick on a %1, which has no click to bind"_s.arg(component.className));
        }
    }

    // The component named by a reference property, checked for its class; -1 when it is missing or wrong.
    int reference(const FormComponent &from, const QString &property, const QString &wantedClass)
    {
        const FormProperty *p = from.property(property);
        // A reference left out or left empty is allowed and gives -1 without a fault. The caller
        // cannot tell this from a wrong reference, and does not have to, since the wrong one has
        // been reported by then.
        if (!p || p->text.isEmpty())
            return -1;
        const int target = m_form.indexOf(p->text);
        if (target < 0) {
            fault(p->line, describe(from),
                  u"%1 names \"%2\", which the form does not have"_s.arg(property, p->text));
            return -1;
        }
        // The class must match exactly; a derived class does not pass.
        if (m_form.components[target].className != wantedClass) {
            fault(p->line, describe(from),
                  u"%1 names \"%2\", a %3, not a %4"_s.arg(property, p->text,
                                                           m_form.components[target].className, wantedClass));
            return -1;
        }
        return target;
    }

    void checkBoardImages()
    {
        for (qsizetype i = 0; i < m_form.components.size(); ++i) {
            const FormComponent &image = m_form.components[i];
            if (image.className != boardImageClass)
                continue;
            const int first = reference(image, u"First"_s, highlightClass);
            // The highlight must lie directly on this image, since just its immediate parent is
            // compared. A result of 0 or more means that the First property exists, so it can be
            // looked up again below for its line.
            if (first >= 0 && m_form.components[first].parent != i)
                fault(image.property(u"First"_s)->line, describe(image),
                      u"First names \"%1\", a highlight on another board image"_s.arg(
                          m_form.components[first].name));
            // Called for the faults it reports; nothing here needs the menu's position.
            reference(image, u"Menu"_s, u"QMenuBar"_s);
            const FormProperty *geometry = image.property(u"geometry"_s);
            if (!geometry)
                fault(image, u"no geometry: the rings cannot be placed on the photograph"_s);
            // Without geometry the picture is still looked up and read, and just the comparison of
            // sizes is left out.
            checkPicture(image, geometry ? std::optional<QRect>(geometry->rect) : std::nullopt);
        }
    }

    // Goes from the property to the resource, the file and its size. Each step needs the one
    // before, so the first failure ends the check and an image gets at most one fault from here.
    void checkPicture(const FormComponent &image, std::optional<QRect> geometry)
    {
        const FormProperty *picture = image.property(u"Picture"_s);
        if (!picture || picture->text.isEmpty()) {
            fault(image, u"no Picture: the board image shows no photograph"_s);
            return;
        }
        // The text must equal a resource path of the contract letter for letter, including a
        // prefix such as ":/settings/"; the value found is the file to open.
        const auto file = m_contract.resources.constFind(picture->text);
        if (file == m_contract.resources.cend()) {
            fault(picture->line, describe(image),
                  u"Picture \"%1\" is no resource of the build (it has: %2)"_s.arg(
                      picture->text, QStringList(m_contract.resources.keys()).join(u", "_s)));
            return;
        }
        QImageReader reader(*file);
        // Asks the reader for the size without decoding the pixels. The size is invalid when the
        // file cannot be opened, is not an image, or has a format that does not tell its size in
        // advance.
        const QSize size = reader.size();
        if (!size.isValid()) {
            fault(picture->line, describe(image),
                  u"Picture \"%1\": %2 cannot be read as an image (%3)"_s.arg(picture->text, *file,
                                                                              reader.errorString()));
            return;
        }
        // A form that leaves these out counts as AutoSize on and Stretch off, so the size is
        // compared only when the form sets both otherwise. A photograph of 800 x 600 in an image
        // of 640 x 480 is then a fault, although the proportions agree, because ring positions are
        // not scaled.
        const bool autoSize = boolProperty(image, u"AutoSize"_s).value_or(true);
        const bool stretch = boolProperty(image, u"Stretch"_s).value_or(false);
        if (!autoSize && stretch && geometry && geometry->size() != size)
            fault(
                picture->line, describe(image),
                u"the photograph is %1 x %2 pixels, the image %3 x %4: with AutoSize off and Stretch on the "
                "photograph is stretched and the rings miss their parts"_s.arg(size.width())
                    .arg(size.height())
                    .arg(geometry->width())
                    .arg(geometry->height()));
    }

    // Checks each highlight by itself and records it for the comparisons that follow. A highlight
    // is recorded even when it has faults, so its title, panel and ring still count against the
    // others.
    void checkHighlights()
    {
        for (qsizetype i = 0; i < m_form.components.size(); ++i) {
            const FormComponent &component = m_form.components[i];
            if (component.className != highlightClass)
                continue;
            Highlight highlight;
            highlight.index = static_cast<int>(i);
            highlight.title = stringProperty(component, u"Title"_s);
            highlight.panel = stringProperty(component, u"RadioPanel"_s);
            // Only the immediate parent counts. A highlight inside a frame on a board image is
            // reported, and its image stays -1, which keeps it from being linked or compared for
            // overlap.
            const int parent = component.parent;
            if (parent >= 0 && m_form.components[parent].className == boardImageClass)
                highlight.image = parent;
            else
                fault(component,
                      u"not on a board image: its ring lies on no photograph and it has no menu entry"_s);

            // A title is demanded only where the image has a Menu to fill. That the Menu names a
            // real menu bar is checkBoardImages' concern.
            if (highlight.title.isEmpty() && highlight.image >= 0 &&
                !stringProperty(m_form.components[highlight.image], u"Menu"_s).isEmpty()) {
                // The property can be present but empty, in which case its own line is the better
                // place to point at.
                const FormProperty *title = component.property(u"Title"_s);
                fault(title ? title->line : component.line, describe(component),
                      u"no Title, though %1 puts an entry for every highlight into its Menu: the entry would "
                      u"be "
                      "lost"_s.arg(m_form.components[highlight.image].name));
            }

            const FormProperty *type = component.property(u"HighlightType"_s);
            // Stands for a missing HighlightType and also for one that is not recognised. After
            // the fault below, a misspelt type is thus compared as htSettings in the link and
            // accelerator checks, which can bring further faults that vanish with the first.
            highlight.type = u"htSettings"_s;
            if (type) {
                // Drops the scope that Designer writes before an enum value:
                // "TBoardHighlight::htOptions" gives "htOptions", and a bare "htOptions" stays as
                // it is.
                const QString value = type->text.section(u"::"_s, -1).trimmed();
                if (std::find(highlightTypes.begin(), highlightTypes.end(), value) == highlightTypes.end())
                    fault(type->line, describe(component),
                          u"HighlightType \"%1\" is none of htOptions, htSettings, htCalibration"_s.arg(
                              type->text));
                else
                    highlight.type = value;
            }

            const FormProperty *geometry = component.property(u"geometry"_s);
            if (!geometry) {
                fault(component, u"no geometry: the ring has no place on the photograph"_s);
            } else {
                // Recorded before the ring is checked, so a ring that is too small or reaches off
                // the image still takes part in the overlap check.
                highlight.rect = geometry->rect;
                checkRingOnImage(component, *geometry, highlight.image);
            }
            if (!highlight.panel.isEmpty())
                checkPanel(component, highlight.panel);
            m_highlights.append(highlight);
        }
    }

    void checkRingOnImage(const FormComponent &component, const FormProperty &geometry, int image)
    {
        // Both early returns pass over cases that have a fault already: a highlight that is on no
        // board image, and a board image without geometry.
        if (image < 0)
            return;
        const FormProperty *imageGeometry = m_form.components[image].property(u"geometry"_s);
        if (!imageGeometry)
            return;
        // A child's geometry counts from its parent's corner, so the image's own position is left
        // out and only its size matters.
        const QRect bounds(QPoint(0, 0), imageGeometry->rect.size());
        const QRect &ring = geometry.rect;
        // The size is tested first, so a ring too small to draw gets that fault alone. The edges
        // of the image belong to it: on an image 640 wide, a ring 40 wide may start at x 600,
        // covering pixels 600 to 639, but not at 601.
        if (ring.width() < 2 || ring.height() < 2)
            fault(geometry.line, describe(component),
                  u"the ring is %1 x %2 pixels: it needs at least 2 x 2 to be drawn"_s.arg(ring.width())
                      .arg(ring.height()));
        else if (!bounds.contains(ring))
            fault(geometry.line, describe(component),
                  u"the ring (%1, %2, %3 x %4) does not lie wholly on %5 (%6 x %7)"_s.arg(ring.x())
                      .arg(ring.y())
                      .arg(ring.width())
                      .arg(ring.height())
                      .arg(m_form.components[image].name)
                      .arg(bounds.width())
                      .arg(bounds.height()));
    }

    void checkPanel(const FormComponent &component, const QString &name)
    {
        // The property is there for certain: the caller comes here only with a name that is not
        // empty, read from this same property.
        const int line = component.property(u"RadioPanel"_s)->line;
        const int panel = m_form.indexOf(name);
        if (panel < 0)
            fault(line, describe(component),
                  u"RadioPanel names \"%1\", which the form does not have"_s.arg(name));
        else if (m_form.components[panel].className != panelClass)
            fault(line, describe(component),
                  u"RadioPanel names \"%1\", a %2, not a %3"_s.arg(name, m_form.components[panel].className,
                                                                   panelClass));
        else if (m_form.isInside(panel, boardImageClass))
            fault(line, describe(component),
                  u"RadioPanel names \"%1\", which lies on the board image; a panel belongs on the window"_s
                      .arg(name));
    }

    // The image must be a real one, or two highlights that are on no image, both with -1, would
    // pass as linked. Empty titles compare equal, so two untitled highlights of one type on one
    // image are linked as well.
    static bool linked(const Highlight &a, const Highlight &b)
    {
        return a.image == b.image && a.image >= 0 && a.title == b.title && a.type == b.type;
    }

    // Compares each highlight with those before it and reports the later of the two, stopping at
    // its first fault. Two rules are kept: a shared panel requires a link, and a link requires the
    // same panel. If A and B are linked and both name P1, a third linked highlight naming P2 gets
    // one fault, against A.
    void checkLinks()
    {
        for (qsizetype j = 0; j < m_highlights.size(); ++j) {
            const Highlight &later = m_highlights[j];
            const FormComponent &component = m_form.components[later.index];
            for (qsizetype i = 0; i < j; ++i) {
                const Highlight &earlier = m_highlights[i];
                const QString &other = m_form.components[earlier.index].name;
                // An empty panel name is not a shared panel: any number of highlights may do
                // without one.
                if (!later.panel.isEmpty() && later.panel == earlier.panel && !linked(earlier, later)) {
                    fault(component, u"shares RadioPanel \"%1\" with %2, but they are not linked: linked "
                                     "highlights have the same title and type on one board image"_s.arg(
                                         later.panel, other));
                    break;
                }
                // The names are compared even when one is empty, so a highlight with a panel
                // linked to one without is a fault, while two without are not.
                if (linked(earlier, later) && later.panel != earlier.panel) {
                    const auto named = [](const QString &panel) {
                        return panel.isEmpty() ? u"no RadioPanel"_s : u"RadioPanel \"%1\""_s.arg(panel);
                    };
                    // %1 stands twice in the text and both places get the other highlight's name.
                    // Passing the three texts in one call also keeps a percent sign in a name from
                    // being taken for a placeholder.
                    fault(component, u"linked with %1 (same title and type), but names %2 and %1 %3: linked "
                                     "highlights share one panel"_s.arg(other, named(later.panel),
                                                                        named(earlier.panel)));
                    break;
                }
            }
        }
    }

    // Goes through the same pairs as checkLinks but does not stop at the first hit, so a ring
    // lying over three others gets three faults, each naming one of them.
    void checkOverlaps()
    {
        for (qsizetype j = 0; j < m_highlights.size(); ++j) {
            const Highlight &later = m_highlights[j];
            for (qsizetype i = 0; i < j; ++i) {
                const Highlight &earlier = m_highlights[i];
                // Rings with the same title may overlap, whatever their types. Rings that merely
                // touch do not intersect: one 10 wide at x 0 ends at pixel 9, so a neighbour
                // starting at x 10 passes and one starting at 9 does not. Once the later image is
                // known to be real, equality settles it for the earlier one.
                if (later.image < 0 || earlier.image != later.image || earlier.title == later.title ||
                    !later.rect || !earlier.rect || !later.rect->intersects(*earlier.rect))
                    continue;
                fault(m_form.components[later.index],
                      u"the ring overlaps that of %1, whose title differs: one would cover the other"_s.arg(
                          m_form.components[earlier.index].name));
            }
        }
    }

    // Menu entries are made per highlight type, one per title; within one menu two entries with the same
    // accelerator letter leave the second unreachable by its letter.
    void checkAccelerators()
    {
        for (const auto type : highlightTypes) {
            // New for each type, because the same letter may be used again in another menu.
            QHash<int, const Highlight *> byKey;
            QSet<QString> titles;
            for (const Highlight &highlight : m_highlights) {
                if (highlight.type != type || highlight.title.isEmpty() || titles.contains(highlight.title))
                    continue;
                // Highlights with the same title share one entry. Without this, the second of a
                // linked pair would be reported for having the accelerator of its own entry.
                titles.insert(highlight.title);
                // Qt takes the letter after a single ampersand and raises its case, so "&Clock"
                // and "S&cale" both give Alt+C. A doubled ampersand is a literal one, and a title
                // without a mark gives an empty sequence, which cannot clash.
                const QKeySequence key = QKeySequence::mnemonic(highlight.title);
                if (key.isEmpty())
                    continue;
                const int code = key[0].toCombined();
                // A missing key gives a null pointer, meaning that the letter is still free. Later
                // clashes are all reported against the first entry with the letter, since that one
                // is never replaced.
                if (const Highlight *other = byKey.value(code)) {
                    fault(
                        m_form.components[highlight.index],
                        u"its menu entry \"%1\" has the accelerator %2, as \"%3\" (%4) has in the same %5 menu"_s
                            .arg(highlight.title, key.toString(QKeySequence::PortableText), other->title,
                                 m_form.components[other->index].name, QString(type)));
                } else {
                    // The map keeps pointers into m_highlights, so nothing may be appended to that
                    // list while this loop runs.
                    byKey.insert(code, &highlight);
                }
            }
        }
    }

    void checkSupporter()
    {
        QList<const FormComponent *> supporters;
        for (const FormComponent &component : m_form.components) {
            if (component.className == supporterClass)
                supporters.append(&component);
        }
        // An empty form has no component to attach the fault to, and checkFormClass has reported
        // it already.
        if (supporters.isEmpty() && !m_form.components.isEmpty())
            fault(m_form.components.first(),
                  u"no %1: a page needs exactly one setup supporter placeholder"_s.arg(supporterClass));
        // Starts at the second one, so three placeholders give two faults, both naming the first
        // as the one to compare with.
        for (qsizetype i = 1; i < supporters.size(); ++i)
            fault(*supporters[i], u"a second %1 (the first is %2): a page needs exactly one"_s.arg(
                                      supporterClass, describe(*supporters.first())));
    }

    const Form &m_form;
    const PageContract &m_contract;
    QList<PageFault> m_faults;
    // Filled by checkHighlights, in the order of the form's components; the pairwise checks rely
    // on that order for which of two highlights is the earlier.
    QList<Highlight> m_highlights;
};

} // namespace

QList<PageFault> checkPage(const Form &form, const PageContract &contract)
{
    return Checker(form, contract).run();
}

} // namespace tools
