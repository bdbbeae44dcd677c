#pragma once

// This process's memory as the kernel reports it.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// A "Vm...:" line of /proc/self/status in kB ("VmRSS:" resident now,
// "VmHWM:" the peak); -1 when there is none.
inline long processMemoryKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::atol(line.c_str() + std::strlen(field));
        }
    }
    return -1;
}
