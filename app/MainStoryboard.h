#pragma once

// Describes the storyboard "MainStoryboard": its scenes, its initial scene and
// its segues. Called once before the application starts.
void registerMainStoryboard();
