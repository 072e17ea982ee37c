#pragma once

// Qt names these headers by their module: the bare names are deprecated, though include-what-you-use asks for
// them.
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface> // IWYU pragma: keep
#include <QtUiPlugin/QDesignerCustomWidgetInterface>           // IWYU pragma: keep

#include <QObject>
#include <QString>

class QWidget;

namespace designerplugin {

// What Designer shows and stores of one page control.
struct ControlDescription {
    QString className;
    QString includeFile;
    QString toolTip;
    QString whatsThis;
    bool container = false;
    int width = 0;
    int height = 0;
    QWidget *(*create)(QWidget *parent) = nullptr;
};

// One page control in Designer's widget box.
class ControlPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
    Q_DISABLE_COPY_MOVE(ControlPlugin)

public:
    ControlPlugin(ControlDescription description, QObject *parent);
    ~ControlPlugin() override;

    QString name() const override { return m_description.className; }
    QString group() const override;
    QString toolTip() const override { return m_description.toolTip; }
    QString whatsThis() const override { return m_description.whatsThis; }
    QString includeFile() const override { return m_description.includeFile; }
    QIcon icon() const override;
    bool isContainer() const override { return m_description.container; }
    QWidget *createWidget(QWidget *parent) override;
    bool isInitialized() const override { return m_initialized; }
    // Designer hosts the controls from here on: the process enters design mode.
    void initialize(QDesignerFormEditorInterface *core) override;
    QString domXml() const override;

private:
    ControlDescription m_description;
    bool m_initialized = false;
};

// The plugin: the five controls of a board page, in a widget-box group of their own.
class ControlsPlugin : public QObject, public QDesignerCustomWidgetCollectionInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)
    Q_DISABLE_COPY_MOVE(ControlsPlugin)

public:
    explicit ControlsPlugin(QObject *parent = nullptr);
    ~ControlsPlugin() override;

    QList<QDesignerCustomWidgetInterface *> customWidgets() const override { return m_controls; }

private:
    QList<QDesignerCustomWidgetInterface *> m_controls;
};

} // namespace designerplugin
