// Feeds arbitrary bytes to the help text reader and lays the result out. The reader must never crash, hang
// or grow without bound, whatever it is given.
#include "rtfreader.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QString>
#include <QTextDocument>

#include <cstddef> // IWYU pragma: keep (std::size_t)
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // RTF is a byte format; the stream hands the reader one character per byte.
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QTextDocument document;
    SetupCtrls::readRtf(text, &document);
    document.setTextWidth(305);
    (void)document.documentLayout()->documentSize();
    (void)document.toPlainText();
    return 0;
}
