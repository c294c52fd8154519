// Mbed TLS as the Windows and WebAssembly builds have it: SHA-256 and HMAC
// through the message-digest layer, and nothing else, so that the program
// and the page carry no code they never run. (On Linux the program uses
// Debian's library, with Debian's settings; the bytes are the same.)
#pragma once

#define MBEDTLS_MD_C
#define MBEDTLS_SHA256_C
// Mbed TLS's own snprintf on Windows, which it requires there.
#define MBEDTLS_PLATFORM_C

#include "mbedtls/check_config.h"
