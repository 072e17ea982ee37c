# One interface target that every library, program, test and benchmark links: the language standard,
# the warning set and the Qt guard macros live here and nowhere else.
add_library(talvo_common INTERFACE)
add_library(Talvo::Common ALIAS talvo_common)

target_compile_features(talvo_common INTERFACE cxx_std_20)

target_compile_options(talvo_common INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -pedantic>
)

target_compile_definitions(talvo_common INTERFACE
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH
    QT_NO_KEYWORDS
    QT_USE_QSTRINGBUILDER
    QT_STRICT_ITERATORS
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
)
