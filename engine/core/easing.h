#pragma once
// Easing curves on normalised progress: p in 0..1 gives the fraction of the way travelled
// (elastic curves overshoot). Every curve maps 0 to 0 and 1 to 1.
namespace eng {

using Easing = double (*)(double p);

namespace easing {
double linear(double p);
double inQuad(double p);
double outQuad(double p);
double inOutQuad(double p);
double inElastic(double p);
double outElastic(double p);
double inOutElastic(double p);
double inBounce(double p);
double outBounce(double p);
double inOutBounce(double p);
}  // namespace easing

}  // namespace eng
