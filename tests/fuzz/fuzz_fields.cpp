// fuzz_fields.cpp -- GetField on any text, separator and field number
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "util/string_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // First byte: the separator; second: the field number, -8 to 247; the rest: the text.
    std::string separator(1, static_cast<char>(data[0]));
    int n = static_cast<int>(data[1]) - 8;
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string trimmed = TrimText(text);

    std::string field = GetField(text, separator, n);
    if (field == MissingField)
        return 0;
    FuzzCheck(field.find(separator[0]) == std::string::npos, "a field holds no separator");
    FuzzCheck(trimmed.find(field) != std::string::npos, "a field is a piece of the trimmed text");
    // Field 1 is everything before the first separator; fields 1 and 2 are never missing.
    if (n <= 1)
        FuzzCheck(field == trimmed.substr(0, trimmed.find(separator[0])), "field 1 runs up to the first separator");
    // Field 2 is never the missing marker: it is what follows the first separator up to the next, or
    // the whole text when there is no separator.
    size_t first = trimmed.find(separator[0]);
    std::string second = first == std::string::npos
                             ? trimmed
                             : trimmed.substr(first + 1, trimmed.find(separator[0], first + 1) - first - 1);
    FuzzCheck(GetField(text, separator, 2) == second, "field 2 lies between the first two separators");
    return 0;
}
