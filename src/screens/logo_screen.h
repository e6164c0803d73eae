#pragma once

namespace kolumbra {

// The maker's logo in text mode with its tune; stays about three seconds or until a key.
void showLogoScreen();

}  // namespace kolumbra
