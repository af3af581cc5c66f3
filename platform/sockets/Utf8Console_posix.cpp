/*
 * On POSIX, Utf8Console does nothing: its constructor and destructor are empty defaults.
 */
#include "platform/sockets/Utf8Console.h"

namespace lanvista::sockets {

Utf8Console::Utf8Console() = default;

Utf8Console::~Utf8Console() = default;

}  // namespace lanvista::sockets
