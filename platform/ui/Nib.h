#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {

// A cell template registered by name, in place of the phone's nib files: a
// factory that builds the view with its subviews and outlets. A view made from
// it is told awakeFromNib once it is built.
class Nib {
public:
    using Factory = std::function<std::shared_ptr<View>()>;

    static void registerNib(const std::string& name, Factory factory);
    // None, with a log line, for a name never registered.
    static std::shared_ptr<Nib> nibWithName(const std::string& name);

    const std::string& name() const { return name_; }
    std::shared_ptr<View> instantiate() const;

private:
    Nib(std::string name, Factory factory) : name_(std::move(name)), factory_(std::move(factory)) {}

    std::string name_;
    Factory factory_;
};

}  // namespace ui
