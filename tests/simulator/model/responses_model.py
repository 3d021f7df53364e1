#!/usr/bin/env python3
"""An independent model of the collision responses, the ball-ball modifiers
and the two break spreads, for the golden raw values of the simulator tests.

Written from the rules of the number type and of the responses, not from the
C++ code: Fix64 is a Q31.32 raw integer; addition, subtraction and
multiplication wrap modulo 2^64, multiplication floors the exact product,
division rounds the exact quotient half away from zero and saturates,
negation maps MinValue to MaxValue, conversions from float and double
truncate toward zero; Sqrt is the double square root. Single-precision steps
are modelled by rounding every operation to binary32.

Run it to print the golden values used by tests/simulator:
    python3 tests/simulator/model/responses_model.py
"""

import math
import struct

ONE = 1 << 32
MASK = (1 << 64) - 1
MIN_RAW = -(1 << 63)
MAX_RAW = (1 << 63) - 1


# ---- single precision ---------------------------------------------------------

def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


# ---- Fix64 ---------------------------------------------------------------------

def wrap(raw):
    raw &= MASK
    return raw - (1 << 64) if raw >> 63 else raw


def from_double(x):
    if math.isnan(x):
        return 0
    scaled = x * 4294967296.0
    if scaled >= 9223372036854775807.0:
        return MAX_RAW
    if scaled <= -9223372036854775808.0:
        return MIN_RAW
    return int(scaled)


def F(x):
    """A single-precision literal converted."""
    return from_double(f32(x))


def I(n):
    return wrap(n << 32)


def to_double(raw):
    return float(raw) / 4294967296.0


def to_float(raw):
    return f32(f32(float(raw)) * f32(1.0 / 4294967296.0))


def add(a, b): return wrap(a + b)
def sub(a, b): return wrap(a - b)
def neg(a): return MAX_RAW if a == MIN_RAW else -a
def fabs(a): return MAX_RAW if a == MIN_RAW else abs(a)
def mul(a, b): return wrap((a * b) >> 32)


def div(a, b):
    if b == 0:
        raise ZeroDivisionError
    negative = (a < 0) != (b < 0)
    q, r = divmod(abs(a) << 32, abs(b))
    if 2 * r >= abs(b):
        q += 1
    if q > MAX_RAW:
        return MIN_RAW if negative else MAX_RAW
    return -q if negative else q


def fmod(a, b):
    """Remainder with the sign of the dividend."""
    if b == 0:
        return a
    r = abs(a) % abs(b)
    return -r if a < 0 else r


def sqrt(raw):
    return from_double(math.sqrt(to_double(raw)))


def fmax(a, b): return a if a > b else b


def inverse_lerp(zero_point, one_point, value):
    def core(lo, hi, v):
        if v <= lo:
            return 0
        if v > hi:
            return ONE
        return div(sub(v, lo), sub(hi, lo))
    if zero_point == one_point == value:
        return F(0.5)
    if one_point > zero_point:
        return core(zero_point, one_point, value)
    return sub(ONE, core(one_point, zero_point, value))


# vectors are tuples of three raw values
ZERO3 = (0, 0, 0)


def vadd(a, b): return tuple(add(x, y) for x, y in zip(a, b))
def vsub(a, b): return tuple(sub(x, y) for x, y in zip(a, b))
def vneg(a): return tuple(neg(x) for x in a)
def vmuls(a, s): return tuple(mul(x, s) for x in a)
def vdivs(a, s): return tuple(div(x, s) for x in a)
def dot(a, b): return add(add(mul(a[0], b[0]), mul(a[1], b[1])), mul(a[2], b[2]))


def cross(a, b):
    return (sub(mul(a[1], b[2]), mul(a[2], b[1])),
            sub(mul(a[2], b[0]), mul(a[0], b[2])),
            sub(mul(a[0], b[1]), mul(a[1], b[0])))


def magnitude(v):
    nz = [c for c in v if c != 0]
    if not nz:
        return 0
    if len(nz) == 1:
        return fabs(nz[0])
    s = 0
    for c in nz:
        s = add(s, mul(c, c))
    return sqrt(s)


def normalize(v):
    nz = [i for i, c in enumerate(v) if c != 0]
    if not nz:
        return ZERO3
    if len(nz) == 1:
        out = [0, 0, 0]
        out[nz[0]] = ONE if v[nz[0]] > 0 else -ONE
        return tuple(out)
    m = magnitude(v)
    if m == 0:
        return ZERO3
    return vdivs(v, m)


def V(x, y, z):
    return (F(x), F(y), F(z))


# ---- constants and tuning values ----------------------------------------------

BALL_ANGULAR_REDUCTION = F(0.1)
CUSHION_SLIDING_FACTOR = F(0.071)
CUSHION_ANGULAR_REDUCTION = F(0.5)
BALL_ELASTICITY = F(0.9)
CUSHION_LOW = F(0.6)
CUSHION_HIGH = F(0.14)
CUSHION_CRITICAL = F(7.5)
CUSHION_DRAG = F(0.14)

SS_HI = F(1.0)
SS_LO = F(0.05)
SS_BONUS = F(0.05)
SS_TRANS = F(0.05)

HSER_DIFF = F(45.0)
HSER_EXCESS = F(0.4)
HSER_BEGIN = F(3.0)
HSER_COMPLETE = F(6.0)
HSER_FINAL = F(0.45)

DEFAULT_RADIUS = F(0.5)
DEFAULT_2_RADIUS = mul(DEFAULT_RADIUS, I(2))
FAKE_POWER_FACTOR = F(1.0)
HIT_FAKE_POWER_FACTOR = F(0.03)
EIGHT_FAKE_POWER_FACTOR = F(0.09)
RANDOM_FAKE_POWER_FACTOR = F(0.0)

PI = 0x3243F6A88
DEG_TO_RAD = div(PI, I(180))
COS_ONE = 0x8A51407D  # the table cosine of 1, pinned by the fixed-point tests


# ---- a ball ------------------------------------------------------------------------

class Ball:
    def __init__(self, id, p=ZERO3, v=ZERO3, w=ZERO3, imp=ZERO3, aimp=ZERO3, frame=ZERO3, count=0, rpf=ZERO3):
        self.id = id
        self.p, self.v, self.w = p, v, w
        self.imp, self.aimp = imp, aimp
        self.frame = frame
        self.e = ONE
        self.count = count
        self.rpf = rpf
        self.last = None
        self.lateral = ZERO3
        self.lateral_required = False
        self.t = ONE


# ---- responses -----------------------------------------------------------------------

def basic(b0, b1, n):
    rel = vsub(b1.v, b0.v)
    a = neg(dot(rel, n))
    if not a > 0:
        return
    j = vmuls(n, a)
    b0.imp = vsub(b0.imp, j)
    b1.imp = vadd(b1.imp, j)
    w = vmuls(vadd(b0.w, b1.w), BALL_ANGULAR_REDUCTION)
    t = vsub(w, vmuls(n, dot(w, n)))
    b0.aimp = vsub(b0.aimp, t)
    b1.aimp = vsub(b1.aimp, t)
    b0.e = BALL_ELASTICITY
    b1.e = BALL_ELASTICITY


def lateral(b0, b1):
    for me, other in ((b0, b1), (b1, b0)):
        me.lateral_required = me.last is other
        me.last = other
        me.lateral = vadd(me.v, vdivs(me.imp, I(2)))


def static_stick(b0, b1, n, reverse_for_main=True):
    if b0.v == ZERO3:
        still, other = b0, b1
        toward = vneg(n) if reverse_for_main else n
    elif b1.v == ZERO3:
        still, other = b1, b0
        toward = n
    else:
        return
    s = neg(dot(vsub(still.v, other.v), toward))
    if not s > 0:
        return
    f = inverse_lerp(SS_HI, SS_LO, s)
    other.imp = vneg(vmuls(vneg(other.imp), add(ONE, mul(SS_BONUS, f))))
    still.imp = vmuls(still.imp, sub(ONE, mul(sub(ONE, SS_TRANS), f)))


def hser_sec(b0, b1, n):
    rel = vsub(b1.v, b0.v)
    s = neg(dot(rel, n))
    if s == 0:
        return
    diff = sub(magnitude(b0.v), magnitude(b1.v))
    k = sub(ONE, mul(sub(ONE, HSER_FINAL), inverse_lerp(HSER_BEGIN, HSER_COMPLETE, div(diff, s))))
    if diff > 0:
        b1.imp = vmuls(b1.imp, k)
    elif diff < 0:
        b0.imp = vmuls(b0.imp, k)


def hser_spd(b0, b1, limit=HSER_DIFF):
    diff = sub(magnitude(b0.v), magnitude(b1.v))
    if diff > limit:
        target, c = b1, limit
    elif neg(diff) > limit:
        target, c = b0, neg(limit)
    else:
        return
    r = div(c, diff)
    k = add(r, mul(sub(ONE, r), HSER_EXCESS))
    target.imp = vmuls(target.imp, k)


def transmit(b0, b1):
    m = fmax(b0.count, b1.count)
    b0.count = b1.count = m


def solve_ball_ball(b0, b1, n):
    basic(b0, b1, n)
    lateral(b0, b1)
    static_stick(b0, b1, n)
    hser_sec(b0, b1, n)
    transmit(b0, b1)


def ball_ball_solver(b0, b1, t):
    b0.t = b1.t = t
    n = normalize(vadd(vsub(b1.p, b0.p), vmuls(vsub(b1.frame, b0.frame), t)))
    solve_ball_ball(b0, b1, n)
    return n


def cushion(ball, n):
    v, w = ball.v, ball.w
    d = dot(v, n)
    vn = vmuls(n, d)
    vt = vsub(v, vn)
    slope = div(sub(CUSHION_LOW, CUSHION_HIGH), CUSHION_CRITICAL)
    e = add(CUSHION_HIGH, mul(slope, fmax(0, add(CUSHION_CRITICAL, d))))
    dn = vmuls(vmuls(n, neg(d)), sub(I(2), e))
    dt = vmuls(vt, neg(CUSHION_DRAG))
    spin = vmuls(cross(w, n), CUSHION_SLIDING_FACTOR)
    v2 = vadd(vadd(vadd(v, vadd(ZERO3, dn)), vadd(ZERO3, dt)), spin)
    w2 = vsub(w, vmuls(w, CUSHION_ANGULAR_REDUCTION))
    ball.imp = vadd(ball.imp, vsub(v2, v))
    ball.aimp = vadd(ball.aimp, vsub(w2, w))
    return e


# ---- the scripted break spread -------------------------------------------------------

def fake_breaking(balls, main, vice, centre_id, seed):
    """balls: the spread set in order. Returns nothing; changes impulses."""
    centre = next((b for b in balls if centre_id >= 0 and b.id == centre_id), None)
    if centre is None:
        return
    cue = vice if vice.id == 0 else main
    hit = main if cue is vice else vice
    P = mul(magnitude(cue.v), FAKE_POWER_FACTOR)
    D = mul(DEFAULT_2_RADIUS, F(1.3))
    A = (F(7.3), 0, F(3.5))
    B = (F(7.3), 0, F(-3.5))
    for b in balls:
        if b.id == 0:
            continue
        from_hit = vsub(b.p, hit.p)
        to_centre = vsub(centre.p, b.p)
        T = A if b.p[2] >= 0 else B
        nT = normalize(vsub(b.p, T))
        o = magnitude(to_centre)
        s = vsub(vmuls(from_hit, HIT_FAKE_POWER_FACTOR), vmuls(to_centre, EIGHT_FAKE_POWER_FACTOR))
        s = vmuls(vadd(s, vmuls(vmuls(b.rpf, I(100)), RANDOM_FAKE_POWER_FACTOR)), P)
        s = vmuls(s, F(f32(f32(float(math.fmod(b.id, 3))) * f32(0.75)) + f32(0.5)))
        s = vmuls(s, sub(add(ONE, o), D))
        u = vneg(normalize(s))
        seed_ok = math.fmod(seed, 10) <= 6
        far = abs(to_float(b.p[2])) > f32(0.8)
        dx = abs(f32(to_float(u[0]) - to_float(nT[0])))
        dz = abs(f32(to_float(u[2]) - to_float(nT[2])))
        if far and seed_ok and dx < 0.15 and dz < 0.15:
            s = (mul(s[0], F(0.3)), 0, mul(s[2], F(1.3)))
            b.narrowed = True
        else:
            b.narrowed = False
        b.imp = vadd(b.imp, s)


# ---- the random break modifier --------------------------------------------------------

def quick_y_rotate(vec, rad, cos_sin=None):
    limit = mul(I(10), DEG_TO_RAD)
    if neg(limit) < rad < limit:
        return (sub(vec[0], mul(rad, vec[2])), 0, add(vec[2], mul(rad, vec[0])))
    c, s = cos_sin
    return (sub(mul(vec[0], c), mul(vec[2], s)), 0, add(mul(vec[2], c), mul(vec[0], s)))


def random_angle(balls, cue, target, seed, cos_seed, ang_deg=I(5)):
    seedf = I(seed)
    rng = mul(ang_deg, DEG_TO_RAD)
    a = fabs(seedf)
    b = add(cos_seed, ONE)
    others = [x for x in balls if x is not cue]
    if others:
        n = len(others)
        def mean(i):
            total = wrap(sum(x.p[i] for x in others))
            q = abs(total) // n  # truncated toward zero
            return -q if total < 0 else q
        centre = (mean(0), mean(1), mean(2))
    else:
        centre = ZERO3
    J = target.imp
    u = normalize(vsub(target.p, centre))
    d = fabs(dot(J, u))
    push = mul(F(0.5), d)
    angles = []
    for x in balls:
        idf = I(x.id)
        angle = mul(sub(fmod(add(b, mul(a, idf)), I(2)), ONE), rng)
        angles.append(angle)
        direction = normalize(quick_y_rotate(vsub(x.p, centre), angle))
        x.imp = vadd(x.imp, vmuls(direction, push))
    return centre, d, angles


# ---- printing -----------------------------------------------------------------------------

def h(raw):
    """C++ text of a raw value (negative ones as long long literals)."""
    if raw < 0:
        return "-0x%XLL" % -raw
    return "0x%X" % raw


def hv(v):
    return "{" + ", ".join(h(c) for c in v) + "}"


def show(name, **values):
    parts = []
    for k, v in values.items():
        parts.append("%s=%s" % (k, hv(v) if isinstance(v, tuple) else h(v) if isinstance(v, int) else v))
    print("%-28s %s" % (name, "  ".join(parts)))


def main():
    print("== basic exchange")
    b0 = Ball(0, v=V(4, 0, 0)); b1 = Ball(1)
    basic(b0, b1, (ONE, 0, 0))
    show("head-on", imp0=b0.imp, imp1=b1.imp, e=b0.e)
    b0 = Ball(0, v=V(3.0, 0, 1.5), w=V(1.5, -2, 0.75), imp=V(0.125, 0, -0.25), aimp=V(0, 0.5, 0))
    b1 = Ball(1, v=V(-0.5, 0, 0.25), w=V(-0.25, 3, 1.0))
    n = normalize(V(1, 0, 0.5))
    basic(b0, b1, n)
    show("oblique n", n=n)
    show("oblique", imp0=b0.imp, imp1=b1.imp, aimp0=b0.aimp, aimp1=b1.aimp)

    print("== full ball-ball")
    b0 = Ball(0, v=V(0.02, 0, 0)); b1 = Ball(1)
    solve_ball_ball(b0, b1, (ONE, 0, 0))
    show("slow tap (vice rests)", imp0=b0.imp, imp1=b1.imp, lat0=b0.lateral, lat1=b1.lateral)
    b0 = Ball(0); b1 = Ball(1, v=V(-0.02, 0, 0))
    solve_ball_ball(b0, b1, (ONE, 0, 0))
    show("slow tap (main rests)", imp0=b0.imp, imp1=b1.imp)
    b0 = Ball(0); b1 = Ball(1, v=V(-0.02, 0, 0))
    basic(b0, b1, (ONE, 0, 0)); static_stick(b0, b1, (ONE, 0, 0), reverse_for_main=False)
    show("  (literal rule would give)", imp0=b0.imp, imp1=b1.imp)
    b0 = Ball(0, v=V(20, 0, 0), count=F(0.25)); b1 = Ball(1, count=F(0.75))
    n = normalize(V(0.2, 0, 1))
    solve_ball_ball(b0, b1, n)
    show("glancing n", n=n)
    show("glancing", imp0=b0.imp, imp1=b1.imp, count=b0.count)

    print("== static stick alone")
    for name, v0, v1, imp0, imp1, n in [
        ("mid speed", V(0.5, 0, 0), ZERO3, V(-0.3, 0, 0.1), V(0.3, 0, -0.1), (ONE, 0, 0)),
        ("full effect", V(0.03, 0, 0.01), ZERO3, V(-0.3, 0, 0.1), V(0.3, 0, -0.1), (ONE, 0, 0)),
        ("at limit 1", V(1.0, 0, 0), ZERO3, V(-0.3, 0, 0.1), V(0.3, 0, -0.1), (ONE, 0, 0)),
        ("main rests, full effect", ZERO3, V(-0.03, 0, 0.01), V(-0.3, 0, 0.1), V(0.3, 0, -0.1), (ONE, 0, 0)),
    ]:
        b0 = Ball(0, v=v0, imp=imp0); b1 = Ball(1, v=v1, imp=imp1)
        static_stick(b0, b1, n)
        show(name, imp0=b0.imp, imp1=b1.imp)
    # The two negations of the moving ball's rule can differ from the plain
    # product in the last bit.
    imp = V(-0.3, 0, 0.1)
    kk = add(ONE, mul(SS_BONUS, ONE))
    show("negations vs plain", kept=vneg(vmuls(vneg(imp), kk)), plain=vmuls(imp, kk))

    print("== high-speed reducer")
    for name, v0, v1, imp0, imp1 in [
        ("sec mid", V(2, 0, 9), ZERO3, V(-2, 0, 0), V(2, 0, 0)),
        ("sec full", V(1, 0, 10), ZERO3, V(-1, 0, 0), V(1, 0, 0)),
        ("sec main slower sep", V(0.5, 0, 0), V(1, 0, 10), V(0.25, 0, 0), V(-0.25, 0, 0)),
    ]:
        b0 = Ball(0, v=v0, imp=imp0); b1 = Ball(1, v=v1, imp=imp1)
        hser_sec(b0, b1, (ONE, 0, 0))
        show(name, imp0=b0.imp, imp1=b1.imp)
    for name, v0, v1 in [("spd vice", V(50, 0, 0), ZERO3), ("spd main", ZERO3, V(0, 0, 60))]:
        b0 = Ball(0, v=v0, imp=V(-2, 0, 0)); b1 = Ball(1, v=v1, imp=V(2, 0, 0))
        hser_spd(b0, b1)
        show(name, imp0=b0.imp, imp1=b1.imp)

    print("== ball-ball solver")
    b0 = Ball(0, p=V(0, 0, 0), v=V(12, 0, 3), w=V(0, 1, 0), frame=V(0.2, 0, 0.05), count=F(0.5))
    b1 = Ball(1, p=V(1.1, 0, 0.3), v=V(-6, 0, 0), frame=V(-0.1, 0, 0), count=F(0.125))
    n = ball_ball_solver(b0, b1, F(0.25))
    show("solver", n=n, imp0=b0.imp, imp1=b1.imp, aimp0=b0.aimp, aimp1=b1.aimp)
    show("solver lateral", lat0=b0.lateral, lat1=b1.lateral, count=b0.count)

    print("== cushion")
    for name, v, w, n, imp in [
        ("sliding", V(3, 0, 0), V(0.5, 2, -1), (0, 0, ONE), ZERO3),
        ("head-on 7.5", V(0, 0, -7.5), ZERO3, (0, 0, ONE), ZERO3),
        ("head-on 10", V(0, 0, -10), ZERO3, (0, 0, ONE), ZERO3),
        ("head-on 0.01", V(0, 0, -0.01), ZERO3, (0, 0, ONE), ZERO3),
        ("oblique", V(2, 0, -3), V(1, -4, 2), normalize(V(0.3, 0, 1)), V(0.5, 0, 0.25)),
    ]:
        ball = Ball(0, v=v, w=w, imp=imp)
        e = cushion(ball, n)
        show(name, e=e, imp=ball.imp, aimp=ball.aimp, vafter=vadd(v, vsub(ball.imp, imp)))
        if name == "oblique":
            show("oblique n", n=n)

    print("== scripted break")
    def rack():
        return [
            Ball(0, p=V(-8, 0, 0), v=V(25, 0, 0)),
            Ball(1, p=V(5, 0, 0), v=V(3, 0, 0), imp=V(1.5, 0, 0)),
            Ball(2, p=V(6.0, 0, 0.6), rpf=V(0.3, 0, 0.2)),
            Ball(8, p=V(8, 0, 0)),
            Ball(9, p=V(7.3, 0, 1.5)),
            Ball(10, p=V(7.3, 0, -1.5)),
        ]
    for name, seed, mi, vi in [("cue main seed 0", 0, 0, 1), ("cue main seed 7", 7, 0, 1),
                               ("object balls seed 0", 0, 1, 2), ("cue as vice seed 0", 0, 1, 0),
                               ("cue main seed -3", -3, 0, 1)]:
        balls = rack()
        fake_breaking(balls, balls[mi], balls[vi], 8, seed)
        print(name)
        for b in balls:
            show("  ball %d" % b.id, imp=b.imp, narrowed=str(getattr(b, "narrowed", "-")))

    print("== random break")
    def table():
        return [
            Ball(0, p=V(-8, 0, 0), v=V(25, 0, 0), imp=V(-20, 0, 0)),
            Ball(1, p=V(5, 0, 0.25), imp=V(20, 0, 1.5)),
            Ball(2, p=V(6, 0, 0.75)),
            Ball(3, p=V(6, 0, -0.5)),
            Ball(4, p=V(7, 0, 0)),
        ]
    show("DegToRad", d=DEG_TO_RAD, limit=mul(I(10), DEG_TO_RAD), range=mul(I(5), DEG_TO_RAD))
    for name, seed, cos_seed, cue_i, target_i in [("seed 0", 0, ONE, 0, 1), ("seed 1", 1, COS_ONE, 0, 1),
                                                   ("seed 0 main asleep", 0, ONE, 1, 0)]:
        balls = table()
        centre, d, angles = random_angle(balls, balls[cue_i], balls[target_i], seed, cos_seed)
        print(name)
        show("  centre", c=centre, d=d)
        for b, ang in zip(balls, angles):
            show("  ball %d" % b.id, imp=b.imp, angle=ang)


if __name__ == "__main__":
    main()
