// Map: the factors' names; the residuals of a set of coils at given
// factors; the Jacobian; the checks of what the data can tell; the solver's
// functor and the fit; the residuals' summary; Cal.txt's text.
#include "fit/calibration_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <Eigen/Dense>
#include <unsupported/Eigen/LevenbergMarquardt>

#include "model/sweep.h"

namespace velm {

namespace {

constexpr double kLn10 = 2.30258509299404568402;
constexpr double kStep = 1e-3;  // in ln(factor), for the central differences

constexpr std::string_view kNames[kCalibrationFactorCount] = {"proximityCal", "skinResistanceCal", "litzDcCal",
                                                              "resonanceCal", "polygonCal"};

// The set of coils the fit works on, the frequencies in the single-precision
// MHz a design holds, and room for one evaluation of every point.
class Problem {
public:
    Problem(std::span<const MeasuredCoil> coils, const Tables& tables) : coils_(coils), tables_(&tables) {
        for (const MeasuredCoil& c : coils) {
            std::vector<float> mhz(c.points.size());
            for (std::size_t i = 0; i < mhz.size(); ++i) mhz[i] = static_cast<float>(c.points[i].hertz / 1e6);
            mhz_.push_back(std::move(mhz));
            residuals_ += 2 * c.points.size();
        }
        for (const std::vector<float>& mhz : mhz_) results_.resize(std::max(results_.size(), mhz.size()));
    }
    std::size_t residualCount() const { return residuals_; }
    std::size_t coilCount() const { return coils_.size(); }

    // The residuals of every point of every coil at cal, coil after coil,
    // R's then X's of each point. A point where the model gives no
    // impedance: its code, and where (the residuals are then incomplete).
    struct Failure {
        int code = 0;
        std::size_t coil = 0;
        double hertz = 0;
    };
    Failure residuals(const Calibration& cal, double* out, std::vector<CoilResiduals>* summary = nullptr) {
        const ModelContext context{tables_, &cal, false};
        std::size_t k = 0;
        for (std::size_t c = 0; c < coils_.size(); ++c) {
            const MeasuredCoil& coil = coils_[c];
            const std::size_t n = coil.points.size();
            sweepFrequencies(coil.design, context, mhz_[c], std::span<CoilResults>(results_.data(), n));
            for (std::size_t i = 0; i < n; ++i) {
                const CoilResults& r = results_[i];
                const double re = r.inputImpedance.re, im = r.inputImpedance.im;
                if (!((r.errorCode == kValid || r.errorCode == kNotInductive) && std::isfinite(re) &&
                      std::isfinite(im)))
                    return {r.errorCode != kValid ? r.errorCode : kNotInductive, c, coil.points[i].hertz};
                const MeasuredPoint& m = coil.points[i];
                const double z = std::hypot(m.resistance, m.reactance);
                out[k++] = (re - m.resistance) / std::max((std::fabs(re) + std::fabs(m.resistance)) / 2, z * 1e-6);
                out[k++] = (im - m.reactance) / std::max((std::fabs(im) + std::fabs(m.reactance)) / 2, z / 10);
            }
            if (summary) summary->push_back(summarise(coil, context, out + k - 2 * n, n));
        }
        return {};
    }

private:
    CoilResiduals summarise(const MeasuredCoil& coil, const ModelContext& context, const double* e, std::size_t n) {
        CoilResiduals s;
        s.points = n;
        std::vector<double> r(n), x(n);
        for (std::size_t i = 0; i < n; ++i) r[i] = e[2 * i], x[i] = e[2 * i + 1];
        const auto median = [](std::vector<double> v) {
            for (double& a : v) a = std::fabs(a);
            std::sort(v.begin(), v.end());
            const std::size_t m = v.size();
            if (m == 0) return static_cast<double>(NAN);
            return m % 2 ? v[m / 2] : (v[m / 2 - 1] + v[m / 2]) / 2;
        };
        const auto worst = [](const std::vector<double>& v) {
            double w = 0;
            for (const double a : v)
                if (std::fabs(a) > std::fabs(w)) w = a;
            return w;
        };
        s.rMedian = median(r), s.rWorst = worst(r), s.xMedian = median(x), s.xWorst = worst(x);
        s.measuredSrf = firstReactanceZero(coil.points);
        CoilResults at;
        evaluateCoil(coil.design, context, at);
        s.modelSrf = at.errorCode == kValid || at.errorCode == kNotInductive ? selfResonantFrequency(at) : NAN;
        s.srfError = s.measuredSrf > 0 ? s.modelSrf / s.measuredSrf - 1 : NAN;
        return s;
    }

    std::span<const MeasuredCoil> coils_;
    const Tables* tables_;
    std::vector<std::vector<float>> mhz_;
    std::vector<CoilResults> results_;
    std::size_t residuals_ = 0;
};

Calibration withFactors(Calibration cal, const std::vector<int>& which, const Eigen::VectorXd& lnFactors) {
    for (std::size_t j = 0; j < which.size(); ++j)
        factorOf(cal, which[j]) = static_cast<float>(std::exp(lnFactors[static_cast<Eigen::Index>(j)]));
    return cal;
}

// d(residual) / d ln(factor) by central differences at lnFactors. False
// when a step gives a point without an impedance.
bool jacobian(Problem& p, const Calibration& base, const std::vector<int>& which, const Eigen::VectorXd& lnFactors,
              Eigen::MatrixXd& j) {
    const Eigen::Index m = static_cast<Eigen::Index>(p.residualCount());
    j.resize(m, static_cast<Eigen::Index>(which.size()));
    Eigen::VectorXd up(m), down(m);
    for (Eigen::Index c = 0; c < j.cols(); ++c) {
        Eigen::VectorXd x = lnFactors;
        x[c] += kStep;
        if (p.residuals(withFactors(base, which, x), up.data()).code) return false;
        x[c] -= 2 * kStep;
        if (p.residuals(withFactors(base, which, x), down.data()).code) return false;
        j.col(c) = (up - down) / (2 * kStep);
    }
    return true;
}

std::string number(double v, const char* pattern = "%.2g") {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, v);
    return buffer;
}

// The solver's functor: u in, residuals out, factor = 10^tanh(u).
struct Residuals : Eigen::DenseFunctor<double> {
    Residuals(Problem& p, const Calibration& start, const std::vector<int>& factors)
        : DenseFunctor(static_cast<int>(factors.size()), static_cast<int>(p.residualCount())), problem(&p),
          base(start), which(factors) {}
    static Eigen::VectorXd lnOf(const Eigen::VectorXd& u) { return (kLn10 * u.array().tanh()).matrix(); }
    int operator()(const InputType& u, ValueType& f) const {
        f.resize(values());
        if (problem->residuals(withFactors(base, which, lnOf(u)), f.data()).code) f.setConstant(1e3);
        return 0;
    }
    int df(const InputType& u, JacobianType& j) const {
        if (!jacobian(*problem, base, which, lnOf(u), j)) return -1;
        // d ln(factor) / du = ln 10 (1 - tanh^2 u)
        for (Eigen::Index c = 0; c < j.cols(); ++c) j.col(c) *= kLn10 * (1 - std::pow(std::tanh(u[c]), 2));
        return 0;
    }
    Problem* problem;
    Calibration base;
    std::vector<int> which;
};

std::string statusText(Eigen::LevenbergMarquardtSpace::Status s) {
    using namespace Eigen::LevenbergMarquardtSpace;
    switch (s) {
    case RelativeReductionTooSmall: return "converged: the sum of squares no longer falls";
    case RelativeErrorTooSmall: return "converged: the factors no longer move";
    case RelativeErrorAndReductionTooSmall: return "converged: the factors and the sum of squares settle";
    case CosinusTooSmall: return "converged: the residuals are orthogonal to the Jacobian";
    case TooManyFunctionEvaluation: return "stopped: too many evaluations";
    case FtolTooSmall:
    case XtolTooSmall:
    case GtolTooSmall: return "converged: at the precision of the model's results";
    case UserAsked: return "stopped: a step gave a point without an impedance";
    default: return "not run";
    }
}

}  // namespace

std::string_view factorName(int factor) { return kNames[factor]; }

std::optional<int> factorByName(std::string_view name) {
    for (int i = 0; i < kCalibrationFactorCount; ++i)
        if (kNames[i] == name) return i;
    return std::nullopt;
}

float& factorOf(Calibration& cal, int factor) {
    float* const f[kCalibrationFactorCount] = {&cal.proximityCal, &cal.skinResistanceCal, &cal.litzDcCal,
                                               &cal.resonanceCal, &cal.polygonCal};
    return *f[factor];
}
float factorOf(const Calibration& cal, int factor) { return factorOf(const_cast<Calibration&>(cal), factor); }

FactorSet defaultFactors(std::span<const MeasuredCoil> coils, const Tables& tables, const Calibration& start) {
    FactorSet chosen{};
    const ModelContext context{&tables, &start, false};
    for (const MeasuredCoil& c : coils) {
        if (c.design.strands > 0) chosen[kLitzDcCal] = true;
        else chosen[kSkinResistanceCal] = true;
        if (validFormShape(c.design.formShape) != 0) chosen[kPolygonCal] = true;
        CoilResults r;
        evaluateCoil(c.design, context, r);
        double srf = r.errorCode == kValid || r.errorCode == kNotInductive ? selfResonantFrequency(r) : 0;
        const double measured = firstReactanceZero(c.points);
        if (measured > 0) chosen[kResonanceCal] = true;  // crosses it
        if (measured > 0 && (!(srf > 0) || measured < srf)) srf = measured;
        if (srf > 0 && !c.points.empty() && c.points.back().hertz >= 0.8 * srf) chosen[kResonanceCal] = true;
    }
    return chosen;
}

CalibrationFit fitCalibration(std::span<const MeasuredCoil> coils, const Tables& tables, const Calibration& start,
                              const FactorSet& chosen) {
    CalibrationFit fit;
    fit.start = fit.fitted = start;
    Problem problem(coils, tables);
    fit.residuals = problem.residualCount();
    const Eigen::Index m = static_cast<Eigen::Index>(fit.residuals);
    Eigen::VectorXd e(m);
    if (const auto failure = problem.residuals(start, e.data(), &fit.before); failure.code) {
        fit.errorCode = failure.code, fit.errorCoil = failure.coil, fit.errorHertz = failure.hertz;
        return fit;
    }
    if (m == 0) return fit;  // no points: nothing to fit
    fit.rmsBefore = std::sqrt(e.squaredNorm() / static_cast<double>(m));

    std::vector<int> which;
    for (int f = 0; f < kCalibrationFactorCount; ++f) {
        if (!chosen[f]) continue;
        FittedFactor ff;
        ff.factor = f;
        // Inside the bounds, by a hair, so that tanh has an inverse there.
        const double v = std::clamp(static_cast<double>(factorOf(start, f)), kLeastFactor * 1.0001,
                                    kGreatestFactor / 1.0001);
        ff.start = ff.value = factorOf(start, f);
        factorOf(fit.fitted, f) = static_cast<float>(v);
        fit.factors.push_back(ff);
        which.push_back(f);
    }
    const auto entry = [&fit](int f) -> FittedFactor& {
        return *std::find_if(fit.factors.begin(), fit.factors.end(), [f](const FittedFactor& x) { return x.factor == f; });
    };
    const auto lnStart = [&](const std::vector<int>& w) {
        Eigen::VectorXd x(static_cast<Eigen::Index>(w.size()));
        for (std::size_t j = 0; j < w.size(); ++j) x[static_cast<Eigen::Index>(j)] = std::log(factorOf(fit.fitted, w[j]));
        return x;
    };
    const auto leaveOut = [&](int f, std::string why) {
        FittedFactor& ff = entry(f);
        ff.note = std::string(factorName(f)) + " is left at " + number(ff.start, "%g") + ": " + why;
        factorOf(fit.fitted, f) = static_cast<float>(ff.start);
        which.erase(std::find(which.begin(), which.end(), f));
    };

    // What the data can tell, from the Jacobian at the start.
    Eigen::MatrixXd j;
    if (!which.empty() && jacobian(problem, fit.fitted, which, lnStart(which), j)) {
        for (std::size_t c = which.size(); c-- > 0;) {
            const double s = j.col(static_cast<Eigen::Index>(c)).norm() / std::sqrt(static_cast<double>(m));
            FittedFactor& ff = entry(which[c]);
            ff.sensitivity = s;
            if (s < kLeastSensitivity) {
                leaveOut(which[c], "a change of 10 % in it moves R and X by " + number(100 * std::log(1.1) * s) +
                                       " % (RMS over the " + std::to_string(m) +
                                       " residuals; its Jacobian column's RMS is " + number(s) + ", below " +
                                       number(kLeastSensitivity, "%g") + "): the data cannot tell it");
                // Drop the column too.
                Eigen::MatrixXd k(m, j.cols() - 1);
                k << j.leftCols(static_cast<Eigen::Index>(c)), j.rightCols(j.cols() - 1 - static_cast<Eigen::Index>(c));
                j = k;
            }
        }
        while (which.size() > 1) {
            Eigen::MatrixXd scaled = j;
            for (Eigen::Index c = 0; c < scaled.cols(); ++c) scaled.col(c) /= scaled.col(c).norm();
            Eigen::JacobiSVD<Eigen::MatrixXd> svd(scaled, Eigen::ComputeThinV);
            const auto& sv = svd.singularValues();
            const double condition = sv[0] / sv[sv.size() - 1];
            if (condition <= kMostCondition) break;
            Eigen::Index worst = 0, alike = 0;
            const Eigen::VectorXd v = svd.matrixV().col(sv.size() - 1).cwiseAbs();
            v.maxCoeff(&worst);
            Eigen::VectorXd others = v;
            others[worst] = -1;
            others.maxCoeff(&alike);
            const int f = which[static_cast<std::size_t>(worst)];
            leaveOut(f, "it acts on R and X almost as " + std::string(factorName(which[static_cast<std::size_t>(alike)])) +
                            " does (the Jacobian's condition number, its columns scaled alike, is " +
                            number(condition) + ", above " + number(kMostCondition, "%g") +
                            "): the data cannot tell them apart");
            Eigen::MatrixXd k(m, j.cols() - 1);
            k << j.leftCols(worst), j.rightCols(j.cols() - 1 - worst);
            j = k;
        }
    }

    // The fit, repeated without a factor the data tell only within a factor of 2.
    Eigen::LevenbergMarquardtSpace::Status status = Eigen::LevenbergMarquardtSpace::NotStarted;
    Eigen::VectorXd u;
    Eigen::MatrixXd covariance;
    while (!which.empty()) {
        // The residuals of a measurement that reaches the self-resonance
        // have a narrow valley where the model's resonance meets the
        // measured one, and (the relative error of a model resonance where
        // the measured R is small being large) lower ground far from it.
        // resonanceCal starts where the model's self-resonance meets the
        // measured one (the geometric mean over the coils whose measurement
        // crosses it), or without one from the best of a grid over its
        // bounds (ratios of 10^(1/15)) and its start; the others as they are.
        if (std::find(which.begin(), which.end(), kResonanceCal) != which.end()) {
            double lnSum = 0;
            int crossing = 0;
            for (std::size_t c = 0; c < coils.size(); ++c)
                if (const double measured = firstReactanceZero(coils[c].points); measured > 0)
                    if (const double v = resonanceCalForSelfResonance(coils[c].design, tables, fit.fitted, measured); v > 0)
                        lnSum += std::log(v), ++crossing;
            if (crossing > 0) {
                fit.fitted.resonanceCal = static_cast<float>(std::exp(lnSum / crossing));
            } else {
                Calibration trial = fit.fitted;
                double best = INFINITY;
                float bestValue = fit.fitted.resonanceCal;
                for (int g = -15; g <= 16; ++g) {
                    trial.resonanceCal =
                        g > 15 ? fit.fitted.resonanceCal : static_cast<float>(std::pow(10.0, g / 15.0 * 0.999));
                    if (problem.residuals(trial, e.data()).code) continue;
                    if (e.squaredNorm() < best) best = e.squaredNorm(), bestValue = trial.resonanceCal;
                }
                fit.fitted.resonanceCal = bestValue;
            }
        }
        Residuals functor(problem, fit.fitted, which);
        u = (lnStart(which) / kLn10).array().atanh().matrix();
        Eigen::LevenbergMarquardt<Residuals> lm(functor);
        lm.setXtol(1e-7);
        lm.setFtol(1e-9);
        lm.setMaxfev(100 * static_cast<Eigen::Index>(which.size() + 1));
        status = lm.minimize(u);
        fit.iterations += static_cast<int>(lm.iterations());
        const Eigen::VectorXd ln = Residuals::lnOf(u);
        const Calibration at = withFactors(fit.fitted, which, ln);
        if (!jacobian(problem, at, which, ln, j) || problem.residuals(at, e.data()).code) {
            status = Eigen::LevenbergMarquardtSpace::UserAsked;
            break;
        }
        const Eigen::Index n = static_cast<Eigen::Index>(which.size());
        const double s2 = m > n ? e.squaredNorm() / static_cast<double>(m - n) : NAN;
        covariance = s2 * (j.transpose() * j).inverse();
        Eigen::Index vague = -1;
        for (Eigen::Index c = 0; c < n; ++c)
            if (!(std::sqrt(covariance(c, c)) <= std::log(2.0)) && std::isfinite(covariance(c, c)) &&
                (vague < 0 || covariance(c, c) > covariance(vague, vague)))
                vague = c;
        if (vague < 0 || n == 0) {
            for (Eigen::Index c = 0; c < n; ++c) {
                FittedFactor& ff = entry(which[static_cast<std::size_t>(c)]);
                ff.fitted = true;
                ff.value = std::clamp(std::exp(ln[c]), kLeastFactor, kGreatestFactor);
                factorOf(fit.fitted, ff.factor) = static_cast<float>(ff.value);
                ff.atBound = std::fabs(ln[c]) > 0.99 * kLn10;
                ff.uncertainty = ff.atBound ? NAN : ff.value * std::sqrt(covariance(c, c));
                if (ff.atBound)
                    ff.note = std::string(factorName(ff.factor)) + " ends at the bound " +
                              number(ln[c] > 0 ? kGreatestFactor : kLeastFactor, "%g") +
                              ": the data would take it further; its uncertainty is not known";
            }
            break;
        }
        leaveOut(which[static_cast<std::size_t>(vague)],
                 "the data tell it only within a factor of " + number(std::exp(std::sqrt(covariance(vague, vague)))) +
                     " (one standard deviation)");
    }
    fit.solverStatus = statusText(status);
    if (problem.residuals(fit.fitted, e.data(), &fit.after).code) {
        // A step that fails leaves the start in place.
        fit.fitted = start;
        for (FittedFactor& ff : fit.factors) ff.fitted = false, ff.value = ff.start;
        fit.after.clear();
        (void)problem.residuals(start, e.data(), &fit.after);
    }
    fit.rmsAfter = std::sqrt(e.squaredNorm() / static_cast<double>(m));
    return fit;
}

CalibrationFit fitCalibration(const CoilDesign& design, std::span<const MeasuredPoint> points, const Tables& tables) {
    const MeasuredCoil coils[] = {{design, points}};
    const Calibration start;
    return fitCalibration(coils, tables, start, defaultFactors(coils, tables, start));
}

// Bisection in ln(resonanceCal), bracketed on a grid first (where the
// self-resonance is finite, it rises with resonanceCal).
double resonanceCalForSelfResonance(const CoilDesign& design, const Tables& tables, const Calibration& start,
                                    double hertz) {
    Calibration cal = start;
    const auto srf = [&](double lnValue) {
        cal.resonanceCal = static_cast<float>(std::exp(lnValue));
        CoilResults r;
        evaluateCoil(design, ModelContext{&tables, &cal, false}, r);
        return r.errorCode == kValid || r.errorCode == kNotInductive ? selfResonantFrequency(r) : NAN;
    };
    // Bracketed on a grid first: towards the lower bound the model's
    // capacitance can vanish and its self-resonance run off to infinity.
    constexpr int kSteps = 60;
    const double first = std::log(kLeastFactor) * 0.999, last = std::log(kGreatestFactor) * 0.999;
    double lo = first, hi = first, below = srf(first);
    for (int i = 1; i <= kSteps; ++i) {
        const double x = first + (last - first) * i / kSteps, above = srf(x);
        if (below < hertz && above >= hertz) {
            lo = x - (last - first) / kSteps, hi = x;
            break;
        }
        below = above;
    }
    if (lo == hi) return 0;
    for (int i = 0; i < 50; ++i) {
        const double mid = (lo + hi) / 2;
        (srf(mid) < hertz ? lo : hi) = mid;
    }
    return std::exp((lo + hi) / 2);
}

std::string calibrationFileText(const Calibration& cal) {
    std::string text;
    for (int f = 0; f < kCalibrationFactorCount; ++f) text += number(factorOf(cal, f), "%.9g") + "\n";
    return text;
}

}  // namespace velm
