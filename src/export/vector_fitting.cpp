// Map: non-negative least squares; vector fitting's pole basis and the
// relocated poles; the realisable terms and their branches; the branches'
// admittances; the starting poles; the relocation; the passive fit and its
// order.
//
// Frequencies are normalised inside: s = j omega / omega0, omega0 the
// geometric mean of the band's ends, so that the columns of the
// least-squares problems (1, s, 1/(s - p)) stay of similar size whatever
// the band. Each problem is solved in real arithmetic: the real and the
// imaginary part of every sample are two rows.
#include "export/vector_fitting.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>

namespace velm {

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
using ComplexD = std::complex<double>;

double normalisingOmega(std::span<const double> hz) { return kTwoPi * std::sqrt(hz.front() * hz.back()); }

// Lawson and Hanson's active-set method (ch. 23, algorithm NNLS): minimise
// |A x - b| subject to x >= 0. The columns are scaled to unit length
// first; the least-squares steps on the passive set by column-pivoting QR.
Eigen::VectorXd nonNegativeLeastSquares(Eigen::MatrixXd a, const Eigen::VectorXd& b) {
    const Eigen::Index n = a.cols();
    Eigen::VectorXd scale(n);
    for (Eigen::Index j = 0; j < n; ++j) {
        const double norm = a.col(j).norm();
        scale[j] = norm > 0 ? 1 / norm : 0;
        a.col(j) *= scale[j];
    }
    Eigen::VectorXd x = Eigen::VectorXd::Zero(n);
    std::vector<bool> passive(static_cast<std::size_t>(n), false);
    const double tolerance = 1e-12 * static_cast<double>(n) * std::max(1.0, b.norm());
    const auto solvePassive = [&](Eigen::VectorXd& z) {
        std::vector<Eigen::Index> index;
        for (Eigen::Index j = 0; j < n; ++j)
            if (passive[static_cast<std::size_t>(j)]) index.push_back(j);
        z = Eigen::VectorXd::Zero(n);
        if (index.empty()) return;
        Eigen::MatrixXd sub(a.rows(), static_cast<Eigen::Index>(index.size()));
        for (std::size_t k = 0; k < index.size(); ++k) sub.col(static_cast<Eigen::Index>(k)) = a.col(index[k]);
        const Eigen::VectorXd solution = sub.colPivHouseholderQr().solve(b);
        for (std::size_t k = 0; k < index.size(); ++k) z[index[k]] = solution[static_cast<Eigen::Index>(k)];
    };
    // A column that enters only to leave at once (its value would be
    // negative) is not tried again until another has entered.
    std::vector<bool> refused(static_cast<std::size_t>(n), false);
    for (int outer = 0; outer < 10 * n + 10; ++outer) {
        const Eigen::VectorXd w = a.transpose() * (b - a * x);
        Eigen::Index best = -1;
        for (Eigen::Index j = 0; j < n; ++j)
            if (!passive[static_cast<std::size_t>(j)] && !refused[static_cast<std::size_t>(j)] && w[j] > tolerance &&
                (best < 0 || w[j] > w[best]))
                best = j;
        if (best < 0) break;
        passive[static_cast<std::size_t>(best)] = true;
        std::fill(refused.begin(), refused.end(), false);
        Eigen::VectorXd z;
        for (int inner = 0; inner <= 2 * n; ++inner) {
            solvePassive(z);
            // The step towards z as far as the first passive value that
            // would cross 0; that one leaves the passive set at exactly 0.
            double alpha = 1;
            Eigen::Index blocking = -1;
            for (Eigen::Index j = 0; j < n; ++j)
                if (passive[static_cast<std::size_t>(j)] && z[j] <= 0) {
                    // (x at 0 and z at 0, a column the QR found dependent: no step.)
                    const double step = x[j] > 0 ? x[j] / (x[j] - z[j]) : 0;
                    if (blocking < 0 || step < alpha) {
                        alpha = step;
                        blocking = j;
                    }
                }
            if (blocking < 0) {
                x = z;
                break;
            }
            x += alpha * (z - x);
            x[blocking] = 0;
            for (Eigen::Index j = 0; j < n; ++j)
                if (passive[static_cast<std::size_t>(j)] && x[j] <= 0) {
                    passive[static_cast<std::size_t>(j)] = false;
                    x[j] = 0;
                }
        }
        if (!passive[static_cast<std::size_t>(best)] && x[best] == 0) refused[static_cast<std::size_t>(best)] = true;
    }
    return x.cwiseProduct(scale);
}

// The pole basis of vector fitting: a real pole p gives 1/(s - p); a
// complex pair q, conj q gives 1/(s - q) + 1/(s - conj q) and
// j/(s - q) - j/(s - conj q), so that real coefficients make a real
// function.
int basisSize(const std::vector<ComplexD>& poles) {
    int n = 0;
    for (const ComplexD& p : poles) n += p.imag() == 0 ? 1 : 2;
    return n;
}

void poleBasis(const std::vector<ComplexD>& poles, ComplexD s, ComplexD* out) {
    for (const ComplexD& p : poles) {
        if (p.imag() == 0) {
            *out++ = 1.0 / (s - p);
        } else {
            const ComplexD a = 1.0 / (s - p), b = 1.0 / (s - std::conj(p));
            *out++ = a + b;
            *out++ = ComplexD(0, 1) * (a - b);
        }
    }
}

// A pole in the left half-plane, real when its imaginary part is lost in
// rounding; the pairs kept with their positive member.
std::vector<ComplexD> stablePoles(const Eigen::VectorXcd& zeros) {
    std::vector<ComplexD> real, pairs;
    for (const ComplexD& z0 : zeros) {
        ComplexD z = z0;
        if (z.real() > 0) z = -std::conj(z);
        const double size = std::abs(z);
        // A pole on the imaginary axis would be a lossless branch: nudged
        // just into the left half-plane.
        if (z.real() > -1e-9 * size) z = ComplexD(-1e-9 * std::max(size, 1e-9), z.imag());
        if (std::fabs(z.imag()) <= 1e-10 * size) {
            real.emplace_back(z.real(), 0.0);
        } else if (z.imag() > 0) {
            pairs.push_back(z);
        }
    }
    std::sort(real.begin(), real.end(), [](ComplexD a, ComplexD b) { return a.real() > b.real(); });
    std::sort(pairs.begin(), pairs.end(), [](ComplexD a, ComplexD b) { return std::abs(a) < std::abs(b); });
    real.insert(real.end(), pairs.begin(), pairs.end());
    return real;
}

// The realisable terms for the poles (normalised): G, s C, then for each
// real pole 1/(s - p) and s/(s - p), for each pair s/((s - q)(s - conj q))
// and (s - Re q)/((s - q)(s - conj q)).
enum class Term { kConductance, kCapacitance, kSeriesRl, kSeriesRc, kSeriesRlc, kSeriesRlShuntedC };

struct TermSet {
    std::vector<Term> kinds;
    std::vector<ComplexD> poles;
};

TermSet realisableTerms(const std::vector<ComplexD>& poles) {
    TermSet t;
    t.kinds = {Term::kConductance, Term::kCapacitance};
    t.poles = {0.0, 0.0};
    for (const ComplexD& p : poles) {
        if (p.imag() == 0) {
            t.kinds.push_back(Term::kSeriesRl);
            t.poles.push_back(p);
            t.kinds.push_back(Term::kSeriesRc);
            t.poles.push_back(p);
        } else {
            t.kinds.push_back(Term::kSeriesRlc);
            t.poles.push_back(p);
            t.kinds.push_back(Term::kSeriesRlShuntedC);
            t.poles.push_back(p);
        }
    }
    return t;
}

ComplexD termValue(Term kind, ComplexD p, ComplexD s) {
    switch (kind) {
    case Term::kConductance: return 1.0;
    case Term::kCapacitance: return s;
    case Term::kSeriesRl: return 1.0 / (s - p);
    case Term::kSeriesRc: return s / (s - p);
    case Term::kSeriesRlc: return s / ((s - p) * (s - std::conj(p)));
    case Term::kSeriesRlShuntedC: return (s - p.real()) / ((s - p) * (s - std::conj(p)));
    }
    return 0.0;
}

// A term's coefficient c (admittance in siemens against the normalised s)
// as the branch's elements; omega0 undoes the normalisation.
NetworkBranch branchOf(Term kind, ComplexD p, double c, double omega0) {
    NetworkBranch b;
    switch (kind) {
    case Term::kConductance: b.resistance = 1 / c; break;
    case Term::kCapacitance: b.capacitance = c / omega0; break;
    case Term::kSeriesRl:  // c omega0 / (s - p omega0) = 1 / (R + s L)
        b.inductance = 1 / (c * omega0);
        b.resistance = -p.real() / c;
        break;
    case Term::kSeriesRc:  // c s / (s - p omega0) = (1/R) s / (s + 1/(R C))
        b.resistance = 1 / c;
        b.capacitance = c / (-p.real() * omega0);
        break;
    case Term::kSeriesRlc:  // c omega0 s / (s^2 - 2 Re q omega0 s + |q|^2 omega0^2)
        b.inductance = 1 / (c * omega0);
        b.resistance = -2 * p.real() / c;
        b.capacitance = c / (std::norm(p) * omega0);
        break;
    case Term::kSeriesRlShuntedC: {
        // c omega0 (s + alpha/2) / (s^2 + alpha s + beta), alpha = -2 Re q omega0,
        // beta = |q|^2 omega0^2: R1 + s L + (R2 parallel to C) has
        // 1/L = c omega0, 1/(R2 C) = alpha/2, R1 = alpha L / 2 and
        // R2 = L (2 beta / alpha - alpha / 2), above 0 as 4 beta > alpha^2
        // for every complex pair.
        const double alpha = -2 * p.real() * omega0, beta = std::norm(p) * omega0 * omega0;
        b.inductance = 1 / (c * omega0);
        b.resistance = alpha * b.inductance / 2;
        b.shuntResistance = b.inductance * (2 * beta / alpha - alpha / 2);
        b.capacitance = 2 / (b.shuntResistance * alpha);
        break;
    }
    }
    return b;
}

// The network of non-negative coefficients over the realisable terms of
// the poles (normalised), fitted to Y with the real part of each point
// weighted by 1/|Re Y| and the imaginary part by 1/|Y|, each times its
// emphasis (1 at first, see fitPassiveNetwork). Terms too
// small to change any sample's admittance by 1e-9 of itself are left out.
std::vector<NetworkBranch> passiveNetwork(const ImpedanceSamples& fit, const std::vector<ComplexD>& poles,
                                          double omega0, const std::vector<double>& realEmphasis,
                                          const std::vector<double>& imaginaryEmphasis) {
    const TermSet terms = realisableTerms(poles);
    const auto rows = static_cast<Eigen::Index>(fit.hz.size());
    const auto cols = static_cast<Eigen::Index>(terms.kinds.size());
    Eigen::MatrixXd a(2 * rows, cols);
    Eigen::VectorXd b(2 * rows);
    for (Eigen::Index k = 0; k < rows; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const ComplexD s(0, kTwoPi * fit.hz[i] / omega0);
        const ComplexD y = 1.0 / fit.ohms[i];
        const double realWeight = realEmphasis[i] / std::fabs(y.real()),
                     imaginaryWeight = imaginaryEmphasis[i] / std::abs(y);
        for (Eigen::Index j = 0; j < cols; ++j) {
            const ComplexD v = termValue(terms.kinds[static_cast<std::size_t>(j)], terms.poles[static_cast<std::size_t>(j)], s);
            a(k, j) = realWeight * v.real();
            a(rows + k, j) = imaginaryWeight * v.imag();
        }
        b[k] = realWeight * y.real();
        b[rows + k] = imaginaryWeight * y.imag();
    }
    const Eigen::VectorXd c = nonNegativeLeastSquares(a, b);
    std::vector<NetworkBranch> network;
    for (Eigen::Index j = 0; j < cols; ++j) {
        if (!(c[j] > 0)) continue;
        const double contribution = (a.col(j).head(rows).cwiseAbs2() + a.col(j).tail(rows).cwiseAbs2()).maxCoeff();
        if (std::sqrt(contribution) * c[j] < 1e-9) continue;
        network.push_back(branchOf(terms.kinds[static_cast<std::size_t>(j)], terms.poles[static_cast<std::size_t>(j)],
                                   c[j], omega0));
    }
    return network;
}

// Poles closer together than a part in 20 make nearly equal columns, whose
// least-squares coefficients the rounding decides: the first of each such
// group is kept.
std::vector<ComplexD> distinctPoles(const std::vector<ComplexD>& poles) {
    std::vector<ComplexD> kept;
    for (const ComplexD& p : poles) {
        const bool near = std::any_of(kept.begin(), kept.end(), [&p](const ComplexD& q) {
            return (p.imag() == 0) == (q.imag() == 0) && std::abs(p - q) < 0.05 * std::abs(q);
        });
        if (!near) kept.push_back(p);
    }
    return kept;
}

}  // namespace

std::complex<double> branchAdmittance(const NetworkBranch& branch, double hz) {
    const ComplexD s(0, kTwoPi * hz);
    ComplexD z = branch.resistance;
    if (branch.inductance > 0) z += s * branch.inductance;
    if (branch.capacitance > 0 && branch.shuntResistance > 0)
        z += branch.shuntResistance / (1.0 + s * branch.shuntResistance * branch.capacitance);
    else if (branch.capacitance > 0)
        z += 1.0 / (s * branch.capacitance);
    // A lone capacitor: its admittance itself, not 1 / (0 + 1/(sC)).
    if (branch.resistance == 0 && branch.inductance == 0) return s * branch.capacitance;
    return 1.0 / z;
}

std::complex<double> networkImpedance(std::span<const NetworkBranch> network, double hz) {
    ComplexD y = 0;
    for (const NetworkBranch& b : network) y += branchAdmittance(b, hz);
    return 1.0 / y;
}

std::vector<std::complex<double>> startingPoles(int order, double fromHz, double toHz) {
    std::vector<ComplexD> poles;
    if (order % 2 == 1) poles.emplace_back(-kTwoPi * fromHz, 0.0);
    const int pairs = order / 2;
    for (int i = 0; i < pairs; ++i) {
        const double t = pairs == 1 ? 0.5 : static_cast<double>(i) / (pairs - 1);
        const double beta = kTwoPi * fromHz * std::pow(toHz / fromHz, t);
        poles.emplace_back(-beta / 100, beta);
    }
    return poles;
}

std::vector<std::complex<double>> realStartingPoles(int order, double fromHz, double toHz) {
    std::vector<ComplexD> poles;
    for (int i = 0; i < order; ++i) {
        const double t = order == 1 ? 0 : static_cast<double>(i) / (order - 1);
        poles.emplace_back(-kTwoPi * fromHz * std::pow(toHz / fromHz, t), 0.0);
    }
    return poles;
}

std::vector<std::complex<double>> relocatePoles(std::span<const double> hz, std::span<const std::complex<double>> f,
                                                std::span<const double> realWeights,
                                                std::span<const double> imaginaryWeights,
                                                std::vector<std::complex<double>> poles, int iterations) {
    const double omega0 = normalisingOmega(hz);
    for (ComplexD& p : poles) p /= omega0;
    const auto rows = static_cast<Eigen::Index>(hz.size());
    for (int pass = 0; pass < iterations; ++pass) {
        const int n = basisSize(poles);
        // Unknowns: the residues of sigma f (n), its d and e, the residues
        // of sigma (n) and sigma's constant: sigma f - f sigma = 0 at every
        // sample, with sigma's real part summed over the samples fixed
        // (the relaxed condition), that row weighted like the others.
        const Eigen::Index cols = 2 * n + 3;
        Eigen::MatrixXd a(2 * rows + 1, cols);
        Eigen::VectorXd b = Eigen::VectorXd::Zero(2 * rows + 1);
        std::vector<ComplexD> phi(static_cast<std::size_t>(n));
        Eigen::RowVectorXd sigmaSum = Eigen::RowVectorXd::Zero(cols);
        double weightedSize = 0;
        for (Eigen::Index k = 0; k < rows; ++k) {
            const std::size_t i = static_cast<std::size_t>(k);
            const ComplexD s(0, kTwoPi * hz[i] / omega0);
            poleBasis(poles, s, phi.data());
            const double wr = realWeights[i], wi = imaginaryWeights[i];
            weightedSize += std::norm(ComplexD(wr * f[i].real(), wi * f[i].imag()));
            const auto put = [&](Eigen::Index j, ComplexD v) {
                a(k, j) = wr * v.real();
                a(rows + k, j) = wi * v.imag();
            };
            for (int j = 0; j < n; ++j) {
                put(j, phi[static_cast<std::size_t>(j)]);
                put(n + 2 + j, -f[i] * phi[static_cast<std::size_t>(j)]);
                sigmaSum[n + 2 + j] += phi[static_cast<std::size_t>(j)].real();
            }
            put(n, 1.0);
            put(n + 1, s);
            put(2 * n + 2, -f[i]);
            sigmaSum[2 * n + 2] += 1;
        }
        const double rowWeight = std::sqrt(weightedSize) / static_cast<double>(rows);
        a.row(2 * rows) = rowWeight * sigmaSum;
        b[2 * rows] = rowWeight * static_cast<double>(rows);
        // Columns to unit length for the QR, then back.
        Eigen::VectorXd scale(cols);
        for (Eigen::Index j = 0; j < cols; ++j) {
            const double norm = a.col(j).norm();
            scale[j] = norm > 0 ? 1 / norm : 1;
            a.col(j) *= scale[j];
        }
        const Eigen::VectorXd x = a.completeOrthogonalDecomposition().solve(b).cwiseProduct(scale);
        double dTilde = x[2 * n + 2];
        // A vanishing constant leaves the zeros undefined (Gustavsen 2006,
        // section IV): taken as 1 then.
        if (!(std::fabs(dTilde) > 1e-8)) dTilde = 1;
        // The zeros of sigma: the eigenvalues of A - b c~^T / d~, with the
        // poles in real block form.
        Eigen::MatrixXd state = Eigen::MatrixXd::Zero(n, n);
        Eigen::VectorXd input = Eigen::VectorXd::Zero(n);
        int j = 0;
        for (const ComplexD& p : poles) {
            if (p.imag() == 0) {
                state(j, j) = p.real();
                input[j] = 1;
                ++j;
            } else {
                state(j, j) = p.real();
                state(j, j + 1) = p.imag();
                state(j + 1, j) = -p.imag();
                state(j + 1, j + 1) = p.real();
                input[j] = 2;
                j += 2;
            }
        }
        const Eigen::VectorXd residues = x.segment(n + 2, n);
        const Eigen::MatrixXd zerosOf = state - input * residues.transpose() / dTilde;
        const Eigen::EigenSolver<Eigen::MatrixXd> eigen(zerosOf, false);
        if (eigen.info() != Eigen::Success) break;
        poles = stablePoles(eigen.eigenvalues());
    }
    for (ComplexD& p : poles) p *= omega0;
    return poles;
}

namespace {

// The network's errors over the samples, as PassiveFit reports them.
void measure(PassiveFit& f, const ImpedanceSamples& samples) {
    f.largestError = f.network.empty() ? std::numeric_limits<double>::infinity() : 0;
    for (std::size_t i = 0; i < samples.hz.size() && !f.network.empty(); ++i) {
        const ComplexD z = networkImpedance(f.network, samples.hz[i]), want = samples.ohms[i];
        double impedance = std::abs(z - want) / std::abs(want);
        double resistance = std::fabs(z.real() - want.real()) / std::fabs(want.real());
        if (std::isnan(impedance)) impedance = std::numeric_limits<double>::infinity();
        if (std::isnan(resistance)) resistance = std::numeric_limits<double>::infinity();
        if (impedance > f.impedanceError) {
            f.impedanceError = impedance;
            f.impedanceErrorHz = samples.hz[i];
        }
        if (resistance > f.resistanceError) {
            f.resistanceError = resistance;
            f.resistanceErrorHz = samples.hz[i];
        }
        const double error = std::max(impedance, resistance);
        if (error > f.largestError) {
            f.largestError = error;
            f.largestErrorHz = samples.hz[i];
        }
    }
}

// Lawson's reweighting towards the smallest largest error: each row's
// emphasis grows with the square root of its error against the mean, within
// 1e-3 to 1e3 of where it began.
void reweigh(std::vector<double>& emphasis, const std::vector<double>& errors) {
    double mean = 0;
    for (const double e : errors) mean += e;
    mean /= static_cast<double>(errors.size());
    if (!(mean > 0) || !std::isfinite(mean)) return;
    for (std::size_t i = 0; i < emphasis.size(); ++i)
        emphasis[i] = std::clamp(emphasis[i] * std::sqrt(std::max(errors[i], 1e-3 * mean) / mean), 1e-3, 1e3);
}

}  // namespace

PassiveFit fitPassiveNetwork(const ImpedanceSamples& fit, const ImpedanceSamples& check, double tolerance,
                             int maxOrder) {
    constexpr int kIterations = 10;
    constexpr int kReweighings = 4;
    const double omega0 = normalisingOmega(fit.hz);
    std::vector<ComplexD> y(fit.hz.size());
    std::vector<double> imaginaryWeights(fit.hz.size());
    for (std::size_t i = 0; i < y.size(); ++i) {
        y[i] = 1.0 / fit.ohms[i];
        imaginaryWeights[i] = 1 / std::abs(y[i]);
    }
    PassiveFit best;
    best.largestError = std::numeric_limits<double>::infinity();
    for (int order = 1; order <= maxOrder; ++order) {
        for (const bool realStart : {false, true}) {
            std::vector<ComplexD> poles = realStart ? realStartingPoles(order, fit.hz.front(), fit.hz.back())
                                                    : startingPoles(order, fit.hz.front(), fit.hz.back());
            poles = relocatePoles(fit.hz, y, imaginaryWeights, imaginaryWeights, poles, kIterations);
            if (realStart) {
                const std::vector<ComplexD> spread =
                    realStartingPoles(2 * order + 2, fit.hz.front() / 100, fit.hz.back() * 10);
                poles.insert(poles.end(), spread.begin(), spread.end());
            }
            poles = distinctPoles(poles);
            for (ComplexD& p : poles) p /= omega0;
            std::vector<double> realEmphasis(fit.hz.size(), 1.0), imaginaryEmphasis(fit.hz.size(), 1.0);
            for (int pass = 0; pass <= kReweighings; ++pass) {
                PassiveFit trial;
                trial.order = order;
                trial.poles = basisSize(poles);
                trial.network = passiveNetwork(fit, poles, omega0, realEmphasis, imaginaryEmphasis);
                measure(trial, check);
                if (trial.largestError < best.largestError || best.network.empty()) best = trial;
                if (trial.largestError <= tolerance) {
                    best = trial;
                    best.met = true;
                    return best;
                }
                if (trial.network.empty()) break;
                std::vector<double> realErrors(fit.hz.size()), imaginaryErrors(fit.hz.size());
                for (std::size_t i = 0; i < fit.hz.size(); ++i) {
                    const ComplexD z = networkImpedance(trial.network, fit.hz[i]), want = fit.ohms[i];
                    realErrors[i] = std::fabs(z.real() - want.real()) / std::fabs(want.real());
                    imaginaryErrors[i] = std::abs(z - want) / std::abs(want);
                }
                reweigh(realEmphasis, realErrors);
                reweigh(imaginaryEmphasis, imaginaryErrors);
            }
        }
    }
    return best;
}

}  // namespace velm
