// What the release checks must refuse: an import outside Windows' known DLLs
// (msimg32) and a header with MinGW's defaults (no terminal-server awareness,
// image version 0.0, subsystem 5.2).
#include <windows.h>

int main() {
    TRIVERTEX vertices[2] = {};
    GRADIENT_RECT rect = {0, 1};
    return GradientFill(nullptr, vertices, 2, &rect, 1, GRADIENT_FILL_RECT_V) ? 0 : 1;
}
