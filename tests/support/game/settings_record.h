#pragma once
// The game's static settings record outlives scenes, and tests share a process: fixtures put it
// back before and after each test.
namespace test {

// Puts the static settings record back to its values at program start.
void reset_settings_record();

}  // namespace test
