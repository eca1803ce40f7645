// Amount in words: any amount, as text or as the raw bits of a double.
#include "reports/SysNumToWords.h"

#include <QString>

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    double amount = 0;
    if (size == sizeof amount)
        std::memcpy(&amount, data, sizeof amount);
    else
        amount =
            QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).toDouble();
    ntw_NumToWords(amount);
    ntw_NumToWords(-amount);
    ntw_GetWords(qint64(amount) == INT64_MIN ? 0 : qint64(amount));
    return 0;
}
