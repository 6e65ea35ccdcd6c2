#pragma once
// Playdeck's skinned buttons to assistive technology: push buttons named after their game
// (or their command), pressed through their action.

// Installs the factory for the skinned buttons; once at start-up is enough.
void InstallLauncherAccessibility();
