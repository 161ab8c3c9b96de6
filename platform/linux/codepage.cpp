#include "../winapi.h"

UINT GetACP()
{
    return 65001; // names on Linux are bytes, read as UTF-8
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE c)
{
    switch (codePage) {
    case 932: // Shift-JIS
        return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 936: // GBK
    case 949: // Unified Hangul
    case 950: // Big5
        return c >= 0x81 && c <= 0xFE;
    case 1361: // Johab
        return (c >= 0x84 && c <= 0xD3) || (c >= 0xD8 && c <= 0xDE) || (c >= 0xE0 && c <= 0xF9);
    default:
        return FALSE;
    }
}
