/*
 * Turns the bytes of a form into a flat list of components, each holding the index of its parent,
 * plus the custom widgets and resource files. The reader goes through the XML once, forwards, with
 * one method per kind of element. Each method starts on its element's start tag and, unless
 * reading fails, returns with the end tag consumed, so that the caller's loop goes on with the
 * next sibling. A fault sets a shared flag that ends the component and layout loops on the way
 * out, and the result then holds an error and no form. The lookups at the end work on the finished
 * list.
 */
#include "formreader.h"

#include <QXmlStreamReader>

namespace tools {

namespace {

using namespace Qt::StringLiterals;

// Widgets nested deeper than any page needs are refused rather than followed: the reader recurses once per
// level.
constexpr int maxNesting = 64;

// Reading stops at the first fault; the reader's own error, when it has one, comes first.
class Reader {
public:
    // Keeps a reference to `data`, which must therefore outlive the reader.
    explicit Reader(const QByteArray &data) : m_data(data), m_xml(data) {}

    FormReadResult read()
    {
        Form form;
        if (m_data.trimmed().isEmpty())
            return {std::nullopt, {1, u"not a Qt Designer form: the file is empty"_s}};
        if (!m_xml.readNextStartElement()) {
            // Input that ends before any element, such as a lone XML declaration, is reported as
            // not being a form rather than as cut short.
            if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                return failure();
            return {std::nullopt, {lineNumber(), u"not a Qt Designer form: no XML element in it"_s}};
        }
        if (m_xml.name() != "ui"_L1)
            return {std::nullopt,
                    {lineNumber(), u"not a Qt Designer form: the first element is <%1>, not <ui>"_s.arg(
                                       m_xml.name().toString())}};
        // Returns false at the end tag of <ui> as well as on an XML error, so the error has to be
        // asked for after the loop.
        while (!m_failed && m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == "class"_L1) {
                form.formClassLine = lineNumber();
                form.formClass = m_xml.readElementText().trimmed();
            } else if (name == "widget"_L1) {
                readWidget(form, -1, 0);
            } else if (name == "customwidgets"_L1) {
                readCustomWidgets(form);
            } else if (name == "resources"_L1) {
                readResources(form);
            } else {
                // An unknown element must be skipped whole, or its children would be taken for
                // children of <ui>.
                m_xml.skipCurrentElement();
            }
        }
        if (m_failed || m_xml.hasError())
            return failure();
        return {std::move(form), {}};
    }

private:
    int lineNumber() const { return static_cast<int>(m_xml.lineNumber()); }

    // Picks the message by precedence: a premature end, then any other XML error, then the fault
    // noted by fail(). Call it only once one of these has occurred.
    FormReadResult failure()
    {
        if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return {std::nullopt,
                    {lineNumber(), u"the form ends before its last element closes (cut short?)"_s}};
        if (m_xml.hasError())
            return {std::nullopt, {lineNumber(), u"not well-formed XML: "_s + m_xml.errorString()}};
        return {std::nullopt, m_error};
    }

    void fail(const QString &message)
    {
        // Only the first fault is kept, since later ones may merely follow from it.
        if (!m_failed)
            m_error = {lineNumber(), message};
        m_failed = true;
    }

    // A <widget> or <action>; the reader stands on its start element.
    void readComponent(Form &form, int parent, int depth, bool isAction)
    {
        FormComponent component;
        component.line = lineNumber();
        // The attributes belong to the current start tag and must be read before the reader moves
        // on.
        component.className = isAction ? u"QAction"_s : m_xml.attributes().value("class"_L1).toString();
        component.name = m_xml.attributes().value("name"_L1).toString();
        component.parent = parent;
        // The component is reached by index from here on, not by reference: nested widgets append
        // to the same list, which may move its elements. Appending it before its children also
        // gives each parent a lower index than its children, which isInside() relies on.
        const int index = static_cast<int>(form.components.size());
        form.components.append(component);
        while (!m_failed && m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == "property"_L1) {
                FormProperty property;
                if (readProperty(property))
                    form.components[index].properties.append(property);
            } else if (name == "widget"_L1 && !isAction) {
                readWidget(form, index, depth + 1);
            } else if (name == "action"_L1 && !isAction) {
                // The action's parent is the widget that declares it. An action takes in no
                // widgets, actions or layouts of its own, so the recursion ends there and needs no
                // depth check.
                readComponent(form, index, depth + 1, true);
            } else if (name == "layout"_L1 && !isAction) {
                readLayout(form, index, depth + 1);
            } else if (name == "addaction"_L1 && !isAction) {
                form.components[index].addedActions.append(
                    {m_xml.attributes().value("name"_L1).toString(), lineNumber()});
                m_xml.skipCurrentElement();
            } else {
                m_xml.skipCurrentElement();
            }
        }
    }

    void readWidget(Form &form, int parent, int depth)
    {
        // Layouts count as levels too: with the top widget at 0, its layout is at 1 and a widget
        // in that layout at 2. Depth 64 is still read and 65 refused. Returning in mid-element is
        // fine here, because the flag set by fail() stops the callers' loops.
        if (depth > maxNesting) {
            fail(u"widgets nested more than %1 deep"_s.arg(maxNesting));
            return;
        }
        readComponent(form, parent, depth, false);
    }

    // A layout's items hold widgets, and layouts, of the widget that holds the layout.
    void readLayout(Form &form, int parent, int depth)
    {
        if (depth > maxNesting) {
            fail(u"layouts nested more than %1 deep"_s.arg(maxNesting));
            return;
        }
        while (!m_failed && m_xml.readNextStartElement()) {
            // Anything in the layout but its items, such as its own properties, is passed over.
            if (m_xml.name() != "item"_L1) {
                m_xml.skipCurrentElement();
                continue;
            }
            while (!m_failed && m_xml.readNextStartElement()) {
                if (m_xml.name() == "widget"_L1)
                    readWidget(form, parent, depth + 1);
                else if (m_xml.name() == "layout"_L1)
                    readLayout(form, parent, depth + 1);
                else
                    m_xml.skipCurrentElement();
            }
        }
    }

    // The reader stands on <property>; false for a property without a value.
    bool readProperty(FormProperty &property)
    {
        property.line = lineNumber();
        property.name = m_xml.attributes().value("name"_L1).toString();
        // A missing attribute reads as empty, which differs from "0", so the default is true.
        property.stdset = m_xml.attributes().value("stdset"_L1) != "0"_L1;
        // For <property name="x"/> this consumes the property's end tag, so the caller can go on
        // at once.
        if (!m_xml.readNextStartElement())
            return false;
        property.kind = m_xml.name().toString();
        if (property.kind == "rect"_L1) {
            // The parts may come in any order: moveLeft and moveTop keep the size, while setWidth
            // and setHeight keep the corner. A part that is absent stays 0.
            while (m_xml.readNextStartElement()) {
                bool ok = false;
                const auto part = m_xml.name().toString();
                const int value = m_xml.readElementText().trimmed().toInt(&ok);
                if (!ok)
                    fail(u"property \"%1\": <%2> is not a whole number"_s.arg(property.name, part));
                else if (part == "x"_L1)
                    property.rect.moveLeft(value);
                else if (part == "y"_L1)
                    property.rect.moveTop(value);
                else if (part == "width"_L1)
                    property.rect.setWidth(value);
                else if (part == "height"_L1)
                    property.rect.setHeight(value);
            }
        } else if (property.kind == "stringlist"_L1) {
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == "string"_L1)
                    property.strings.append(m_xml.readElementText());
                else
                    m_xml.skipCurrentElement();
            }
        } else if (property.kind == "string"_L1 || property.kind == "bool"_L1 ||
                   property.kind == "number"_L1 || property.kind == "enum"_L1 || property.kind == "set"_L1 ||
                   property.kind == "cstring"_L1 || property.kind == "double"_L1) {
            // An element inside the value is passed over here instead of raising an XML error.
            property.text = m_xml.readElementText(QXmlStreamReader::SkipChildElements);
        } else {
            m_xml.skipCurrentElement();
        }
        // Whatever else the property holds after its value.
        m_xml.skipCurrentElement();
        return true;
    }

    void readCustomWidgets(Form &form)
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != "customwidget"_L1) {
                m_xml.skipCurrentElement();
                continue;
            }
            FormCustomWidget custom;
            custom.line = lineNumber();
            // A missing <class> or <extends> leaves its string empty, and the entry is appended
            // all the same.
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == "class"_L1)
                    custom.className = m_xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                else if (m_xml.name() == "extends"_L1)
                    custom.extends = m_xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                else
                    m_xml.skipCurrentElement();
            }
            form.customWidgets.append(custom);
        }
    }

    void readResources(Form &form)
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == "include"_L1)
                form.resourceFiles.append({m_xml.attributes().value("location"_L1).toString(), lineNumber()});
            // Runs for <include> too, to consume its end tag once the attribute is read.
            m_xml.skipCurrentElement();
        }
    }

    const QByteArray &m_data;
    QXmlStreamReader m_xml;
    bool m_failed = false;
    FormReadError m_error;
};

} // namespace

// Gives the first property of that name, or null. The pointer leads into `properties` and holds
// only while that list is unchanged.
const FormProperty *FormComponent::property(const QString &propertyName) const
{
    for (const FormProperty &p : properties) {
        if (p.name == propertyName)
            return &p;
    }
    return nullptr;
}

// An empty name finds the first component without a name, if there is one.
int Form::indexOf(const QString &name) const
{
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (components[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

// `index` must be valid, as it is not checked. The component's own class is not looked at, only
// those of its ancestors, and names are compared exactly, without regard to inheritance.
bool Form::isInside(int index, const QString &className) const
{
    // Parents always come before their children, so the walk ends.
    for (int at = components[index].parent; at >= 0; at = components[at].parent) {
        if (components[at].className == className)
            return true;
    }
    return false;
}

FormReadResult readForm(const QByteArray &data)
{
    return Reader(data).read();
}

} // namespace tools
