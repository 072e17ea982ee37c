// The main window made from the board page: the page's form (template.ui, applied by TMainForm::setupPage),
// optionally another photograph in place of the page's own, then the window's creation handler; and the
// photographs compiled in with the page.

#include "page.h"

#include "boardimage.h"
#include "jpegdecoder.h"
#include "messagebox.h"
#include "picture.h"
#include "template.h"

#include <QFile>

namespace settings {

namespace {

QByteArray storedFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

QByteArray boardPhotograph()
{
    return storedFile(QStringLiteral(":/settings/board.jpg"));
}

QByteArray denseBoardPhotograph()
{
    return storedFile(QStringLiteral(":/settings/board@2x.jpg"));
}

void buildPage(TMainForm &form, const QByteArray &photograph)
{
    form.setupPage();
    if (!photograph.isNull()) {
        // Another photograph in place of the page's own; one that does not decode leaves the image empty, as
        // the page's own would.
        TPicture picture;
        try {
            picture.loadJpeg(photograph);
        } catch (const SetupCtrls::JpegError &error) {
            talvo::showErrorBox(error);
        }
        form.BoardImage1->setPicture(picture);
    }
    form.FormCreate();
}

std::unique_ptr<TMainForm> createMainForm(const QByteArray &photograph)
{
    auto form = std::make_unique<TMainForm>();
    buildPage(*form, photograph);
    return form;
}

} // namespace settings
