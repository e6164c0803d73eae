#pragma once

// The two pages opened from the title screen. Each is drawn over page 0, stays until any key
// and then puts the title screen back from its copy on page 1.

namespace kolumbra {

void showInstructionsPage();
void showInfoPage();

}  // namespace kolumbra
