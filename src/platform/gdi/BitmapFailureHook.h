#pragma once

namespace platform {

// Test hook: from the bitmap `after` calls of Bitmap::CreateCompatibleBitmap from now on, every
// compatible bitmap fails as when memory runs out; a negative value lets them succeed again.
void FailCompatibleBitmapsAfter(int after);

} // namespace platform
