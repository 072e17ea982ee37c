// Feeds arbitrary bytes to the board page checker as a form: reading and checking must never crash or hang,
// whatever the file holds; every outcome is either a form or a line saying why it is none.
#include "formreader.h"
#include "pagecheck.h"

#include <QByteArray>

#include <cstddef> // IWYU pragma: keep (std::size_t)
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const tools::FormReadResult read = tools::readForm(bytes);
    if (read.form) {
        static const tools::PageContract contract = tools::programContract();
        (void)tools::checkPage(*read.form, contract);
    }
    return 0;
}
