#pragma once
// What the display I/O keeps from one job to the next, on the worker's thread
// only: the Monitor Configuration API, and what each physical monitor said it
// can do. A capability read is slow (a capability string over DDC/CI, often
// hundreds of milliseconds), so it is made when a monitor is first seen and
// again after a display change or a failed brightness read; a poll then asks
// each monitor only for its brightness.
#include <map>
#include <string>

#include "brightness/dxva2_library.h"

namespace brightness {

struct DisplayIo {
    Dxva2Library dxva2;
    // DDC/CI target name -> the monitor reports brightness.
    std::map<std::u16string, bool> capabilities;
};

}  // namespace brightness
