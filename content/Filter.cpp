#include "content/Filter.h"

Filter::Filter(std::string name, std::string keyname, bool gpuImage, base::Color color, bool isPaid)
    : name_(std::move(name)), keyname_(std::move(keyname)), gpuImage_(gpuImage), color_(color), isPaid_(isPaid)
{
}
