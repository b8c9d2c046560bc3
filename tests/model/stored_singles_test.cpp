#include <random>

#include "stored_singles.h"
#include "support/test_support.h"

namespace velm {
namespace {

// The multiply-add of rootThenMultiplyAdd on the stored root, in double as
// there; the root comes through a volatile, so it is the float itself.
Complex multiplyAddOnStored(Complex t, Complex root, Complex load) {
    volatile float storedRe = root.re, storedIm = root.im;
    const double re = storedRe, im = storedIm;
    return {static_cast<float>(t.re * re - t.im * im + load.re), static_cast<float>(t.re * im + t.im * re + load.im)};
}

// A later stage of the model reads a stored result as the float it is.
// GCC 12 folds the rounding away where its SLP vectorizer pairs two stores
// and the two reads after them, which the model's build turns off; with the
// vectorizer on, some 40 % of these cases end a unit in the last place off.
TEST(StoredSinglesTest, ALaterStageReadsTheRoundedValue) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> part(-2.0f, 2.0f);
    int differing = 0;
    for (int i = 0; i < 2000; ++i) {
        const Complex z{part(gen), part(gen)}, t{part(gen), part(gen)}, load{part(gen), part(gen)};
        Complex root, sum;
        test::rootThenMultiplyAdd(z, t, load, root, sum);
        const Complex expected = multiplyAddOnStored(t, root, load);
        differing += !(test::sameBits(sum.re, expected.re) && test::sameBits(sum.im, expected.im));
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace velm
