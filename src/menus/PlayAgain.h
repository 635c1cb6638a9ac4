#pragma once

// "Play again" on the result panel: the same board, mode and seats once more, and in
// the global modes the same entry bet, taken again only when the wallet still covers
// it (more coins than the bet, as at the bet buttons).
namespace play_again {

// Whether the wallet covers another match of the mode that just ended.
bool Affordable();
// Takes the bet of a global mode again and reloads the match scene; false (and
// nothing changes) when the bet is not covered.
bool Start();

}  // namespace play_again
