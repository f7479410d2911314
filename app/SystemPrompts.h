#pragma once

// Lets the platform's prompts (the rating prompt, the photo library permission)
// ask the user through alert views.
void installSystemPrompts();
