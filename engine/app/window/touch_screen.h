#pragma once
// Asks the machine for a touch screen, through SDL's video part.
namespace eng {

// Starts SDL's video part for the question and stops it again; false without a display.
bool touch_screen_present();

}  // namespace eng
