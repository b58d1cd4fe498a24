#pragma once
// The generated code names the extension classes without their namespace.

namespace kite::extension {
class KTScale9Sprite;
}

namespace kite {
using extension::KTScale9Sprite;
}
