#pragma once
// Registers the navigation component types and the nav part of the scene dump.
namespace eng {
void register_nav();
}
