// A one-port's admittance over a band as a rational function, by vector
// fitting, and that function as a network of positive R, L and C.
//
// Method: vector fitting (B. Gustavsen and A. Semlyen, "Rational
// approximation of frequency domain responses by vector fitting", IEEE
// Trans. Power Delivery 14(3), 1999, pp. 1052-1061), with the relaxed
// non-triviality condition of B. Gustavsen, "Improving the pole relocating
// properties of vector fitting", IEEE Trans. Power Delivery 21(3), 2006:
// the poles are relocated to the zeros of the weighted scaling function,
// complex pairs held in real form, unstable poles flipped into the left
// half-plane. With the poles found, the coefficients are a non-negative
// least-squares fit (Lawson and Hanson, "Solving Least Squares Problems",
// 1974, ch. 23) over branches each of which is a positive R, L and C, so
// that the network is passive by construction:
//   Y(s) = G + s C + sum over real poles p of [ k/(s - p) + m s/(s - p) ]
//                  + sum over complex pairs q of [ n s + u (s - Re q) ]
//                                                / ((s - q)(s - conj q)),
// each k, m, n, u, G, C >= 0: k/(s - p) a series R-L branch, m s/(s - p) a
// series R-C branch, n s/(...) a series R-L-C branch, u (s - Re q)/(...) a
// series R-L with a capacitor shunted by a resistor, G a resistor and C a
// capacitor, all between the two ends.
// The error is the relative error of the impedance, |Zfit - Z| / |Z|, and
// that of its real part, the loss, which in a coil of high Q is a small part
// of |Z| and would go unseen in the first. The poles are relocated with each
// point weighted by 1 / |Y|; the coefficients are fitted with the real part
// of each point weighted by 1 / |Re Y| and the imaginary part by 1 / |Y|, so
// that both relative errors count alike.
// Pure: samples in, network out; no I/O. Eigen does the linear algebra.
#pragma once

#include <complex>
#include <span>
#include <vector>

namespace velm {

// One branch between the two ends, its elements in series (a value of 0
// means the element is absent: a lone R, a lone C, R-L, R-C or R-L-C), the
// capacitor shunted by shuntResistance where that is above 0.
struct NetworkBranch {
    double resistance = 0;       // ohm
    double inductance = 0;       // henry
    double capacitance = 0;      // farad
    double shuntResistance = 0;  // ohm, across the capacitor
};

std::complex<double> branchAdmittance(const NetworkBranch& branch, double hz);
std::complex<double> networkImpedance(std::span<const NetworkBranch> network, double hz);

// Impedance samples at rising frequencies, in Hz (all above 0).
struct ImpedanceSamples {
    std::vector<double> hz;
    std::vector<std::complex<double>> ohms;
};

// Vector fitting's pole relocation of f(s) at s = j 2 pi hz, by
// `iterations` passes from the starting poles (rad/s; complex poles in
// conjugate pairs, each pair once with its positive imaginary part), with
// the weights given (one per sample, for its real and its imaginary
// part). Returns the poles so found, each
// complex pair once, in the left half-plane.
std::vector<std::complex<double>> relocatePoles(std::span<const double> hz, std::span<const std::complex<double>> f,
                                                std::span<const double> realWeights,
                                                std::span<const double> imaginaryWeights,
                                                std::vector<std::complex<double>> poles, int iterations);

// Vector fitting's starting poles for an order between two frequencies:
// complex pairs whose imaginary parts are spaced in equal ratios over the
// band, each with a real part of 1/100 of it, and one real pole at the
// band's lower end when the order is odd.
std::vector<std::complex<double>> startingPoles(int order, double fromHz, double toHz);
// The other start tried: `order` real poles spaced in equal ratios over the
// band, as an RL network's admittance has (its poles on the negative real
// axis); a coil below its second resonance is nearly that and a capacitor.
std::vector<std::complex<double>> realStartingPoles(int order, double fromHz, double toHz);

struct PassiveFit {
    bool met = false;                  // the largest error within the tolerance
    int order = 0;                     // vector fitting's order: the poles relocated
    int poles = 0;                     // the poles of the network (a complex pair counts 2)
    std::vector<NetworkBranch> network;
    // Over the check samples, of the network as built: the relative error
    // of Z, |Zfit - Z| / |Z|, and of its real part, the resistance, each
    // with where it is largest; largestError the larger of the two.
    double impedanceError = 0, impedanceErrorHz = 0;
    double resistanceError = 0, resistanceErrorHz = 0;
    double largestError = 0, largestErrorHz = 0;
};

// The network for the admittance of `fit`, its order raised from 1 until
// the largest error over `check` (the network's own impedance against the
// samples, of Z and of its real part) is within `tolerance`; at most maxOrder.
// Each order is tried from two starts: startingPoles, and
// realStartingPoles to which, after the relocation, 2 order + 2 fixed real
// poles are added, spaced in equal ratios from a hundredth of the lowest
// frequency to ten times the highest: the coefficients then have the
// relaxation branches a coil's skin effect and its form's dielectric loss
// are made of (Foster's RL and RC forms). The coefficients for each set of
// poles are fitted up to five times, the rows' weights raised where the
// last fit's errors were largest (Lawson's reweighting towards the minimax
// fit), since the tolerance holds for the largest error and least squares
// minimises their sum. When no order meets the
// tolerance, the fit with the smallest largest error, and met false.
PassiveFit fitPassiveNetwork(const ImpedanceSamples& fit, const ImpedanceSamples& check, double tolerance,
                             int maxOrder);

}  // namespace velm
