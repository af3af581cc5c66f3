/*
 * Outside Windows the console guard changes nothing, and its saved code page stays 0.
 */
#include "platform/process/Utf8Console.h"

namespace lanvista::process {

Utf8Console::Utf8Console() = default;

Utf8Console::~Utf8Console() = default;

}  // namespace lanvista::process
