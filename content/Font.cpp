#include "content/Font.h"

Font::Font(std::string name, bool isPaid)
    : font_(graphics::Font::named(name, kPointSize)), name_(std::move(name)), isPaid_(isPaid)
{
}
