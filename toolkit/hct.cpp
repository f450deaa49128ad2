/*
 * Converts between 8-bit sRGB colours and hue, chroma and tone. The forward path starts in the
 * constructor: channels are linearised and taken through CAM16 cone responses for hue and chroma,
 * while luminance alone gives the tone. The reverse path, solveToArgb, first tries Newton's method
 * for an exact match and, when that finds none within sRGB, bisects along the border of the sRGB
 * cube at the same luminance. Both paths share one set of viewing constants. Linear channels and
 * luminance run from 0 to 100, not 0 to 1.
 */
#include "toolkit/hct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr double pi = std::numbers::pi;

// Linear sRGB (0..100) to CIE XYZ, D65.
constexpr Mat3 xyzFromLinrgb{{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};
// The middle row of the matrix above, for code that needs luminance alone. The weights add up to
// 1, so a grey of linear value 40 has luminance 40.
constexpr Vec3 yFromLinrgb{0.2126, 0.7152, 0.0722};
constexpr Mat3 cat16FromXyz{{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}};
constexpr Vec3 whitePointD65{95.047, 100.0, 108.883};

Vec3 multiply(const Mat3& m, const Vec3& v) {
    Vec3 out{};
    for (std::size_t row = 0; row < 3; ++row)
        out[row] = m[row][0] * v[0] + m[row][1] * v[1] + m[row][2] * v[2];
    return out;
}

Mat3 multiply(const Mat3& a, const Mat3& b) {
    Mat3 out{};
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t col = 0; col < 3; ++col)
            out[row][col] = a[row][0] * b[0][col] + a[row][1] * b[1][col] + a[row][2] * b[2][col];
    return out;
}

Mat3 inverse(const Mat3& m) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Mat3 out{};
    out[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    out[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    out[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    out[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    out[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    out[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    out[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return out;
}

double sanitizeDegrees(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

double sanitizeRadians(double radians) {
    radians = std::fmod(radians, 2 * pi);
    return radians < 0 ? radians + 2 * pi : radians;
}

double linearized(int component) {
    const double normalized = component / 255.0;
    if (normalized <= 0.040449936)
        return normalized / 12.92 * 100.0;
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

int delinearized(double component) {
    const double normalized = component / 100.0;
    const double encoded =
        normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    // Channels outside 0..100 end at 0 or 255 here, so callers may pass slight overshoots; without
    // the clamp qRgb would mask 256 down to 0.
    return std::clamp(static_cast<int>(std::lround(encoded * 255.0)), 0, 255);
}

QRgb argbFromLinrgb(const Vec3& linrgb) {
    return qRgb(delinearized(linrgb[0]), delinearized(linrgb[1]), delinearized(linrgb[2]));
}

Vec3 linrgbFromArgb(QRgb argb) {
    return {linearized(qRed(argb)), linearized(qGreen(argb)), linearized(qBlue(argb))};
}

constexpr double labEpsilon = 216.0 / 24389.0;
constexpr double labKappa = 24389.0 / 27.0;

double labF(double t) {
    return t > labEpsilon ? std::cbrt(t) : (labKappa * t + 16.0) / 116.0;
}

double labInvF(double ft) {
    const double ft3 = ft * ft * ft;
    return ft3 > labEpsilon ? ft3 : (116.0 * ft - 16.0) / labKappa;
}

// Tone 50 gives ft = 66 / 116 = 0.569, whose cube is 0.184, so luminance 18.4; tone 0 falls in the
// linear branch and gives 0.
double yFromLstar(double lstar) {
    return 100.0 * labInvF((lstar + 16.0) / 116.0);
}

double lstarFromY(double y) {
    return 116.0 * labF(y / 100.0) - 16.0;
}

QRgb argbFromLstar(double lstar) {
    const int component = delinearized(yFromLstar(lstar));
    return qRgb(component, component, component);
}

struct ViewingConditions {
    double n = 0;
    double aw = 0;
    double nbb = 0;
    double ncb = 0;
    double c = 0;
    double nc = 0;
    double fl = 0;
    double z = 0;
    // Linear sRGB to the cone responses after the discounting step, scaled by FL / 100, the quantity
    // whose 0.42nd power the non-linear compression works on.
    Mat3 scaledDiscountFromLinrgb{};
    Mat3 linrgbFromScaledDiscount{};
};

ViewingConditions makeDefaultViewingConditions() {
    const double adaptingLuminance = (200.0 / pi) * yFromLstar(50.0) / 100.0;
    const double backgroundLstar = 50.0;
    const double surround = 2.0;

    ViewingConditions vc;
    const Vec3 rgbW = multiply(cat16FromXyz, whitePointD65);
    const double f = 0.8 + surround / 10.0;
    vc.c = f >= 0.9 ? std::lerp(0.59, 0.69, (f - 0.9) * 10.0) : std::lerp(0.525, 0.59, (f - 0.8) * 10.0);
    const double d =
        std::clamp(f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0)), 0.0, 1.0);
    vc.nc = f;
    const Vec3 rgbD{d * (100.0 / rgbW[0]) + 1.0 - d, d * (100.0 / rgbW[1]) + 1.0 - d,
                    d * (100.0 / rgbW[2]) + 1.0 - d};
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    vc.fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
    vc.n = yFromLstar(backgroundLstar) / whitePointD65[1];
    vc.z = 1.48 + std::sqrt(vc.n);
    vc.nbb = 0.725 / std::pow(vc.n, 0.2);
    vc.ncb = vc.nbb;
    Vec3 rgbA{};
    for (std::size_t i = 0; i < 3; ++i) {
        const double factor = std::pow(vc.fl * rgbD[i] * rgbW[i] / 100.0, 0.42);
        rgbA[i] = 400.0 * factor / (factor + 27.13);
    }
    // Response of white, by the same weights as p2 in cam16FromLinrgb, so that white comes out
    // with a J of 100.
    vc.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * vc.nbb;

    const Mat3 scale{
        {{rgbD[0] * vc.fl / 100.0, 0, 0}, {0, rgbD[1] * vc.fl / 100.0, 0}, {0, 0, rgbD[2] * vc.fl / 100.0}}};
    vc.scaledDiscountFromLinrgb = multiply(scale, multiply(cat16FromXyz, xyzFromLinrgb));
    vc.linrgbFromScaledDiscount = inverse(vc.scaledDiscountFromLinrgb);
    return vc;
}

const ViewingConditions& defaultViewingConditions() {
    static const ViewingConditions vc = makeDefaultViewingConditions();
    return vc;
}

// The power works on the magnitude and the sign is put back, as cone responses can be negative and
// a fractional power of a negative number is NaN. Results stay below 400 in magnitude.
double chromaticAdaptation(double component) {
    const double af = std::pow(std::abs(component), 0.42);
    return (component < 0 ? -1.0 : 1.0) * 400.0 * af / (af + 27.13);
}

double inverseChromaticAdaptation(double adapted) {
    const double adaptedAbs = std::abs(adapted);
    // Solves the compression for the 0.42nd power. An input beyond 400, which no response can
    // reach, would make the quotient negative and the power NaN; it becomes 0 instead.
    const double base = std::max(0.0, 27.13 * adaptedAbs / (400.0 - adaptedAbs));
    return (adapted < 0 ? -1.0 : 1.0) * std::pow(base, 1.0 / 0.42);
}

struct Cam16HueChroma {
    double hue = 0;
    double chroma = 0;
};

// Black needs no special case: a, b and p2 are 0, atan2(0, 0) is 0, and the 0.305 added to u keeps
// the division for t defined, so hue and chroma are both 0.
Cam16HueChroma cam16FromLinrgb(const Vec3& linrgb) {
    const ViewingConditions& vc = defaultViewingConditions();
    const Vec3 scaled = multiply(vc.scaledDiscountFromLinrgb, linrgb);
    const double rA = chromaticAdaptation(scaled[0]);
    const double gA = chromaticAdaptation(scaled[1]);
    const double bA = chromaticAdaptation(scaled[2]);

    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;

    const double hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / pi);
    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);

    // The cosine below repeats every 360 degrees, so the shift leaves eHue the same; findResultByJ
    // does without it.
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * pi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(1.64 - std::pow(0.29, vc.n), 0.73) * std::pow(t, 0.9);
    return {hue, alpha * std::sqrt(j / 100.0)};
}

// Hue angle (radians) of a linear sRGB colour, the same angle as CAM16's but without the rest of
// the model, for the boundary search.
double hueOf(const Vec3& linrgb) {
    const Vec3 scaled = multiply(defaultViewingConditions().scaledDiscountFromLinrgb, linrgb);
    const double rA = chromaticAdaptation(scaled[0]);
    const double gA = chromaticAdaptation(scaled[1]);
    const double bA = chromaticAdaptation(scaled[2]);
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    return std::atan2(b, a);
}

// Whether b comes before c when turning upwards from a. For 350, 10 and 30 degrees the turns are
// 20 and 40, so true, although the hues pass zero. When a equals c the answer is always false.
bool areInCyclicOrder(double a, double b, double c) {
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

bool isBounded(double x) {
    return x >= 0.0 && x <= 100.0;
}

// The n-th of the twelve points where the plane of luminance y may cut an edge of the linear sRGB
// cube; an empty optional when the plane misses that edge.
std::optional<Vec3> nthVertex(double y, int n) {
    // Two channels are fixed at a corner value and the third is solved from y: red for n 0..3,
    // green for 4..7, blue for 8..11. With y 50, n 0 needs red 235 and misses, while n 4 gives (0,
    // 69.9, 0).
    const auto [kR, kG, kB] = yFromLinrgb;
    const double coordA = n % 4 <= 1 ? 0.0 : 100.0;
    const double coordB = n % 2 == 0 ? 0.0 : 100.0;
    Vec3 point{};
    if (n < 4) {
        point = {(y - coordA * kG - coordB * kB) / kR, coordA, coordB};
        return isBounded(point[0]) ? std::optional(point) : std::nullopt;
    }
    if (n < 8) {
        point = {coordB, (y - coordB * kR - coordA * kB) / kG, coordA};
        return isBounded(point[1]) ? std::optional(point) : std::nullopt;
    }
    point = {coordA, coordB, (y - coordA * kR - coordB * kG) / kB};
    return isBounded(point[2]) ? std::optional(point) : std::nullopt;
}

// The most chromatic colour of luminance y at the hue: the plane of constant luminance cuts the
// sRGB cube in a convex polygon around the grey axis, hue grows monotonically along its border, so
// find the border edge whose ends enclose the hue and bisect along it.
Vec3 bisectToLimit(double y, double targetHue) {
    Vec3 left{};
    Vec3 right{};
    double leftHue = 0;
    double rightHue = 0;
    bool initialized = false;
    // Until a second vertex arrives both ends are the same point, and areInCyclicOrder would
    // reject every candidate; the flag lets that vertex through to split the full circle in two.
    bool uncut = true;
    for (int n = 0; n < 12; ++n) {
        const std::optional<Vec3> vertex = nthVertex(y, n);
        if (!vertex)
            continue;
        const double vertexHue = hueOf(*vertex);
        if (!initialized) {
            left = right = *vertex;
            leftHue = rightHue = vertexHue;
            initialized = true;
            continue;
        }
        // A vertex within the current arc cuts it, and the part holding the target is kept.
        // Vertices outside are ignored, so at the end no other vertex lies between left and right
        // and they bound one border edge.
        if (uncut || areInCyclicOrder(leftHue, vertexHue, rightHue)) {
            uncut = false;
            if (areInCyclicOrder(leftHue, targetHue, vertexHue)) {
                right = *vertex;
                rightHue = vertexHue;
            } else {
                left = *vertex;
                leftHue = vertexHue;
            }
        }
    }
    // Each midpoint lies on the same edge and so keeps luminance y. Forty halvings shrink the edge
    // by a factor of about 10^12, far below one 8-bit step.
    for (int round = 0; round < 40; ++round) {
        const Vec3 mid{(left[0] + right[0]) / 2, (left[1] + right[1]) / 2, (left[2] + right[2]) / 2};
        const double midHue = hueOf(mid);
        if (areInCyclicOrder(leftHue, targetHue, midHue)) {
            right = mid;
            rightHue = midHue;
        } else {
            left = mid;
            leftHue = midHue;
        }
    }
    return {(left[0] + right[0]) / 2, (left[1] + right[1]) / 2, (left[2] + right[2]) / 2};
}

// Newton's method on CAM16 lightness J until the colour of the requested hue and chroma has
// luminance y; empty when that colour lies outside sRGB.
std::optional<QRgb> findResultByJ(double hueRadians, double chroma, double y) {
    const ViewingConditions& vc = defaultViewingConditions();
    double j = std::sqrt(y) * 11.0;
    const double tInnerCoeff = 1.0 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    for (int round = 0; round < 5; ++round) {
        const double jNormalized = j / 100.0;
        // The lines down to t undo the chroma formula of cam16FromLinrgb; a zero J or chroma is
        // handled apart to avoid dividing by zero.
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
        const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        // t depends on a and b through u, so with the hue fixed the equation is solved for their
        // common length, gamma.
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        // Inverse of the equations for a, b and p2 in cam16FromLinrgb; the coefficients there and
        // here must change together.
        const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
        const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
        const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
        const Vec3 scaled{inverseChromaticAdaptation(rA), inverseChromaticAdaptation(gA),
                          inverseChromaticAdaptation(bA)};
        const Vec3 linrgb = multiply(vc.linrgbFromScaledDiscount, scaled);
        if (linrgb[0] < 0 || linrgb[1] < 0 || linrgb[2] < 0)
            return std::nullopt;
        const double fnj =
            yFromLinrgb[0] * linrgb[0] + yFromLinrgb[1] * linrgb[1] + yFromLinrgb[2] * linrgb[2];
        if (fnj <= 0)
            return std::nullopt;
        // The fifth round is accepted however far it is from y. The upper bound is tested only on
        // the final colour, as an earlier estimate may overshoot; the 0.01 of slack is absorbed by
        // delinearized.
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01)
                return std::nullopt;
            return argbFromLinrgb(linrgb);
        }
        // Newton step with the slope taken as 2 * fnj / j, as if luminance grew with the square of
        // J. At j 50, fnj 20 and y 18 it subtracts 2.5.
        j = j - (fnj - y) * j / (2 * fnj);
    }
    return std::nullopt;
}

QRgb solveToArgb(double hueDegrees, double chroma, double lstar) {
    // Without chroma the hue has no effect, and near tone 0 or 100 the luminance plane meets the
    // cube only around black or white, so a grey is the answer.
    if (chroma < 0.0001 || lstar < 0.0001 || lstar > 99.9999)
        return argbFromLstar(lstar);
    const double hueRadians = sanitizeDegrees(hueDegrees) / 180.0 * pi;
    const double y = yFromLstar(lstar);
    if (const std::optional<QRgb> exact = findResultByJ(hueRadians, chroma, y))
        return *exact;
    return argbFromLinrgb(bisectToLimit(y, hueRadians));
}

} // namespace

// qRgb drops any alpha and makes the colour opaque. Hue, chroma and tone are measured from the
// 8-bit colour, so after from() they describe what was reached, which can differ from what was
// asked.
Hct::Hct(QRgb argb)
    : m_argb(qRgb(qRed(argb), qGreen(argb), qBlue(argb))) {
    const Vec3 linrgb = linrgbFromArgb(m_argb);
    const Cam16HueChroma cam = cam16FromLinrgb(linrgb);
    m_hue = cam.hue;
    m_chroma = cam.chroma;
    m_tone = lstarFromY(yFromLinrgb[0] * linrgb[0] + yFromLinrgb[1] * linrgb[1] + yFromLinrgb[2] * linrgb[2]);
}

Hct Hct::fromColor(QColor color) {
    return Hct(color.rgb());
}

// Tone is clamped here and hue is wrapped in solveToArgb, so -30 and 330 give the same colour; a
// negative chroma counts as grey.
Hct Hct::from(double hue, double chroma, double tone) {
    return Hct(solveToArgb(hue, chroma, std::clamp(tone, 0.0, 100.0)));
}
