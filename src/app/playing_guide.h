#pragma once

namespace kolumbra {

// The English guide that --help prints after the options: the controls, and what the game's
// German texts say.
inline constexpr const char* playingGuide =
    "\n"
    "How to play (the game speaks German):\n"
    "  Keyboard  cursor keys move, Enter or space chooses, cursor down drops the stone, Esc\n"
    "            opens the menu during your move; Ctrl+Q or closing the window quits\n"
    "  Mouse     click a title button or a menu item to choose it; over the board the stone\n"
    "            follows the pointer and a click drops it into that column; click the J or\n"
    "            the N of (J/N) to answer; a right click is Esc\n"
    "  Gamepad   d-pad or left stick = cursor keys, A = Enter (and the drop), B or Start = Esc,\n"
    "            X = J, Y = N\n"
    "  Title     Anleitung = how to play, Programm-Info = about, Start = start\n"
    "  Menu      Neues Spiel starten = start a new game\n"
    "            Spiel fortsetzen = continue the game (greyed out when there is none)\n"
    "            Anfänger-, Könner-, Experten-Modus = beginner, skilled, expert level\n"
    "              (shown as ANFÄNGER, KÖNNER, EXPERTE; expert at start)\n"
    "            15, 10, 5 Sek. Bedenkzeit = 15, 10 or 5 seconds to think per move\n"
    "            PC-Lautsprecher AN / AUS = speaker on / off\n"
    "            Programm beenden = quit\n"
    "  Question  Wollen Sie mit dem ersten Zug beginnen? (J/N) = do you want the first move?\n"
    "            J = Ja, yes: you begin; N = Nein, no: the computer begins\n"
    "  Time bar  the bar under the menu shrinks while you think; when it runs out, the game\n"
    "            is abandoned without a result and the menu opens over its board, with\n"
    "            Spiel fortsetzen refused; a new game begins when you choose Neues Spiel\n"
    "            starten\n";

}  // namespace kolumbra
