// Our table from the scan codes Windows reports with a key (bits 16 to 23 of
// a key message's lParam, and its extended-key flag, bit 24) to the codes a
// PC keyboard read hands a program. Plain C++ without the Windows headers,
// so it builds and is tested beside the other hosts' tables on any system.
#pragma once

#include <cstdint>

#include "hosts/common/pc_key.h"

// The key with this scan code, extended when the key message's extended
// flag is set (the grey arrows and navigation keys, the keypad's Enter).
pc_key pc_key_for_scan(uint8_t scan, bool extended);
