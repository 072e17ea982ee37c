#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace tools {

// One property of a component as the form stores it. Simple values (string, bool, number, enum, set, cstring)
// keep their text; a rect its rectangle; a string list its strings. Other kinds (palette, font ...) keep only
// their kind.
struct FormProperty {
    QString name;
    QString kind;
    QString text;
    QRect rect;
    QStringList strings;
    int line = 0;
    // False for a dynamic property (stdset="0"), which uic sets by name; otherwise uic calls its setter.
    bool stdset = true;
};

// A name that an element of a component refers to, with the element's line: a menu's or menu bar's
// <addaction name="...">.
struct FormReference {
    QString name;
    int line = 0;
};

// A widget or an action of the form, with the line of its opening element.
struct FormComponent {
    QString className; // "QAction" for an action
    QString name;
    int line = 0;
    int parent = -1; // index of the enclosing widget; -1 for the top widget and for actions
    QList<FormProperty> properties;
    QList<FormReference> addedActions; // a menu's or menu bar's entries, in order

    const FormProperty *property(const QString &propertyName) const;
};

struct FormCustomWidget {
    QString className;
    QString extends;
    int line = 0;
};

// A resource file that the form includes, relative to the form's folder.
struct FormResourceFile {
    QString location;
    int line = 0;
};

struct Form {
    QString formClass;
    int formClassLine = 0;
    QList<FormComponent> components; // in document order; the top widget first
    QList<FormCustomWidget> customWidgets;
    QList<FormResourceFile> resourceFiles;

    // Index of the first component of that name, or -1.
    int indexOf(const QString &name) const;
    // Whether the component at `index` lies inside one of class `className`.
    bool isInside(int index, const QString &className) const;
};

// Why a form could not be read, at the line where reading stopped.
struct FormReadError {
    int line = 0;
    QString message;
};

// Reads a Qt Designer form (.ui) with QXmlStreamReader, without creating any widget. Any input gives either a
// form or an error: bytes that are not XML, XML that is not a form, a form cut short.
struct FormReadResult {
    std::optional<Form> form;
    FormReadError error;
};
FormReadResult readForm(const QByteArray &data);

} // namespace tools
