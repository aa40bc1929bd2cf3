#include "platform/gdi/Region.h"

namespace platform
{

bool Region::CreateRectRgn(int, int, int, int) { return false; }
bool Region::CreateRectRgnIndirect(const RECT&) { return false; }
bool Region::CreateEllipticRgn(int, int, int, int) { return false; }
bool Region::CreateEllipticRgnIndirect(const RECT&) { return false; }
bool Region::CreateRoundRectRgn(int, int, int, int, int, int) { return false; }
bool Region::CreatePolygonRgn(const POINT*, int, int) { return false; }
bool Region::CreatePolyPolygonRgn(const POINT*, const int*, int, int) { return false; }
void Region::SetRectRgn(int, int, int, int) {}
int Region::CombineRgn(const Region&, const Region&, int) { return ERROR; }
int Region::CopyRgn(const Region&) { return ERROR; }
int Region::OffsetRgn(int, int) { return ERROR; }
int Region::GetRgnBox(RECT*) const { return ERROR; }
bool Region::PtInRegion(int, int) const { return false; }
bool Region::RectInRegion(const RECT&) const { return false; }
bool Region::EqualRgn(const Region&) const { return false; }
int Region::Complexity() const { return NULLREGION; }

} // namespace platform
