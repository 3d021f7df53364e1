#!/usr/bin/env python3
"""An independent model of the table bodies' arithmetic, for golden values.

Written from the rules of the number type and of the bodies, not from the
C++ code: Fix64 is a Q31.32 raw integer (multiplication floors the exact
product, division rounds the exact quotient half away from zero and
saturates, conversions from float and double truncate toward zero), Sqrt is
the double square root, Exp the correctly rounded double exponential of the
argument rounded to single precision. Single-precision steps are modelled by
rounding every operation to binary32.

Run it to print the golden values used by the poolphysics tests:
    python3 tests/poolphysics/model/table_model.py
"""

import json
import math
import os
import struct
import sys

import mpmath

ONE = 1 << 32
MASK = (1 << 64) - 1
MIN_RAW = -(1 << 63)
MAX_RAW = (1 << 63) - 1


# ---- single precision -------------------------------------------------------

def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def f32_add(a, b): return f32(a + b)
def f32_sub(a, b): return f32(a - b)
def f32_mul(a, b): return f32(a * b)
def f32_div(a, b): return f32(a / b)
def f32_sqrt(a): return f32(math.sqrt(a))


def v3f_normalized(v):
    x, y, z = v
    sq = f32_add(f32_add(f32_mul(x, x), f32_mul(y, y)), f32_mul(z, z))
    m = f32_sqrt(sq)
    if m > f32(1e-5):
        return (f32_div(x, m), f32_div(y, m), f32_div(z, m))
    return (0.0, 0.0, 0.0)


# ---- Fix64 -------------------------------------------------------------------

def wrap(raw):
    raw &= MASK
    return raw - (1 << 64) if raw >> 63 else raw


def from_float(x):
    """Fix64 from a binary32 value (already rounded)."""
    if math.isnan(x):
        return 0
    scaled = x * 4294967296.0  # exact: a power of two
    if scaled >= 9223372036854775807.0:
        return MAX_RAW
    if scaled <= -9223372036854775808.0:
        return MIN_RAW
    return int(scaled)  # truncation toward zero


from_double = from_float


def from_int(n): return wrap(n << 32)


def to_double(raw): return float(raw) / 4294967296.0


def to_float(raw): return f32(f32(float(raw)) * f32(1.0 / 4294967296.0))


def add(a, b): return wrap(a + b)
def sub(a, b): return wrap(a - b)
def neg(a): return MAX_RAW if a == MIN_RAW else -a


def mul(a, b):
    return wrap((a * b) >> 32)  # floor of the exact product


def div(a, b):
    if b == 0:
        raise ZeroDivisionError
    negative = (a < 0) != (b < 0)
    num, den = abs(a) << 32, abs(b)
    q, r = divmod(num, den)
    if 2 * r >= den:
        q += 1
    if q > MAX_RAW:
        return MIN_RAW if negative else MAX_RAW
    return -q if negative else q


def sqrt(raw): return from_double(math.sqrt(to_double(raw)))


mpmath.mp.prec = 300


def exp(raw):
    f = f32(f32(float(raw)) * f32(1.0 / 4294967296.0))
    return from_double(float(mpmath.exp(mpmath.mpf(f))))


def fmax(a, b): return a if a > b else b


# vectors are tuples of three raw values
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
        return MAX_RAW if nz[0] == MIN_RAW else abs(nz[0])
    s = 0
    for c in nz:
        s = add(s, mul(c, c))
    return sqrt(s)


def normalize(v):
    nz = [i for i, c in enumerate(v) if c != 0]
    if not nz:
        return (0, 0, 0)
    if len(nz) == 1:
        out = [0, 0, 0]
        out[nz[0]] = ONE if v[nz[0]] > 0 else -ONE
        return tuple(out)
    m = magnitude(v)
    if m == 0:
        return (0, 0, 0)
    return vdivs(v, m)


def vfrom_float(v): return tuple(from_float(f32(c)) for c in v)


# ---- constants (built the way the table builds them) --------------------------

FIXED_DELTA_TIME = from_float(f32(0.01667))
DEFAULT_RADIUS = from_float(f32(0.5))
DEFAULT_INVERSE_RADIUS = div(ONE, DEFAULT_RADIUS)
RADIUS_VEC_Y = (0, DEFAULT_RADIUS, 0)
SLEEP_SQ = mul(from_float(f32(0.24)), from_float(f32(0.24)))
MIN_CONTACT_SQ = mul(from_float(f32(0.23)), from_float(f32(0.23)))
MU = from_float(f32(0.9))
ROLLING_DRAG = from_float(f32(0.9945))
DRAG_FACTOR = from_float(f32(9e-5))
GRAVITY = from_float(f32(100.0))
FIVE = mul(from_float(f32(2.5)), DEFAULT_INVERSE_RADIUS)
SPIN_LIMIT = div(mul(from_float(f32(1.0)), 0x3243F6A88), FIXED_DELTA_TIME)
CUSHION_HEIGHT = mul(DEFAULT_RADIUS, from_float(f32(0.4)))
POCKET_PROPORTION = from_float(f32(0.228))


# ---- swept tests --------------------------------------------------------------

def sphere_hit(p, v, r, t):
    b = dot(p, v)
    if b >= 0:
        return None
    d = dot(v, v)
    f = dot(p, p)
    disc = sub(mul(b, b), mul(sub(f, mul(r, r)), d))
    if disc < 0:
        return None
    root = sub(neg(b), sqrt(disc))
    if not root < mul(d, t):
        return None
    return div(root, d)


def circle_hit(px, pz, vx, vz, r, t):
    b = add(mul(vx, px), mul(vz, pz))
    if b >= 0:
        return None
    d = add(mul(vx, vx), mul(vz, vz))
    f = add(mul(px, px), mul(pz, pz))
    disc = sub(mul(b, b), mul(sub(f, mul(r, r)), d))
    if disc < 0:
        return None
    root = sub(neg(b), sqrt(disc))
    if not root < mul(d, t):
        return None
    return div(root, d)


# ---- ball ---------------------------------------------------------------------

class Ball:
    def __init__(self, pos, radius=DEFAULT_RADIUS):
        self.pos = pos
        self.v = (0, 0, 0)
        self.w = (0, 0, 0)
        self.radius = radius
        self.sim = 0
        self.steps = 0
        self.awake = False
        self.rolling = False
        self.frame = (0, 0, 0)
        self.t = ONE
        self.elasticity = ONE
        self.prev_box = pos
        self.next_box = pos

    def stopped(self):
        slow = dot(self.v, self.v) < SLEEP_SQ and dot(self.w, self.w) < SLEEP_SQ
        return slow or self.steps >= 1000

    def force_stop(self):
        self.v = self.w = self.frame = (0, 0, 0)
        self.awake = False
        self.rolling = False
        self.steps = 0
        self.sim = 0
        self.prev_box = self.pos
        self.next_box = self.pos

    def friction(self, dt):
        u = vsub(self.v, cross(self.w, RADIUS_VEC_Y))
        if u[1] < 0:
            u = (u[0], 0, u[2])
        if dot(u, u) > MIN_CONTACT_SQ:
            dv = vmuls(vmuls(vneg(u), MU), dt)
            dw = vmuls(cross(dv, (0, ONE, 0)), FIVE)
            self.v = vmuls(vadd(self.v, dv), ROLLING_DRAG)
            self.w = vmuls(vadd(self.w, dw), ROLLING_DRAG)
            self.rolling = False
        else:
            self.sim = add(self.sim, DRAG_FACTOR)
            self.rolling = True
            f = exp(neg(self.sim))
            self.v = vmuls(self.v, f)
            wy = mul(self.w[1], f)
            self.w = (mul(self.v[2], DEFAULT_INVERSE_RADIUS), wy, mul(neg(self.v[0]), DEFAULT_INVERSE_RADIUS))

    def integrate(self, dt=FIXED_DELTA_TIME):
        if not self.awake:
            return
        self.v = vmuls(self.v, self.elasticity)
        if self.stopped():
            self.force_stop()
            return
        self.steps += 1
        self.t = ONE
        self.elasticity = ONE
        self.friction(mul(dt, self.t))
        self.frame = vmuls(self.v, dt)
        self.prev_box = self.pos
        self.next_box = vadd(self.pos, self.frame)

    def summarize(self, dt=FIXED_DELTA_TIME):
        self.pos = (self.pos[0], 0, self.pos[2])
        self.v = (self.v[0], 0, self.v[2])
        self.pos = vadd(self.pos, vmuls(self.v, mul(dt, self.t)))
        self.t = ONE
        self.frame = vsub(self.next_box, self.prev_box)


def limited_spin(w):
    return vdivs(vmuls(w, SPIN_LIMIT), add(SPIN_LIMIT, magnitude(w)))


# ---- cushion ------------------------------------------------------------------

def cushion_normals(points_f32):
    """The float normal of each segment and its fixed-point normalisation."""
    out = []
    for a, b in zip(points_f32, points_f32[1:]):
        d = (f32_sub(a[0], b[0]), f32_sub(a[1], b[1]), f32_sub(a[2], b[2]))
        # cross(d, (0, -1, 0)) written out in single precision
        c = (f32_sub(f32_mul(d[1], 0.0), f32_mul(d[2], -1.0)),
             f32_sub(f32_mul(d[2], 0.0), f32_mul(d[0], 0.0)),
             f32_sub(f32_mul(d[0], -1.0), f32_mul(d[1], 0.0)))
        n = v3f_normalized(c)
        out.append((n, normalize(vfrom_float(n))))
    return out


def edge_normal(l, r):
    return normalize((sub(l[2], r[2]), 0, sub(r[0], l[0])))


def corner_test(k, pos, v, radius, t):
    q = vsub(pos, k)
    hit = circle_hit(q[0], q[2], v[0], v[2], radius, t)
    if hit is None:
        return None
    toward = vadd(q, vmuls(v, hit))
    return hit, normalize((toward[0], 0, toward[2]))


def line_test(l, r, n, pos, v, radius, t):
    approach = neg(dot(v, n))
    if approach <= 0:
        return None
    from_left = vsub(pos, l)
    dist = sub(dot(from_left, n), radius)
    if mul(approach, t) < dist:
        return None
    c = vsub(from_left, vmuls(n, radius))
    e = vsub(r, l)
    s1 = sub(mul(v[2], c[0]), mul(c[2], v[0]))
    s2 = sub(mul(v[2], e[0]), mul(e[2], v[0]))
    if s1 > 0:
        return corner_test(l, pos, v, radius, t)
    if s1 < s2:
        return corner_test(r, pos, v, radius, t)
    return div(dist, approach), n


def cushion_detect(points_fixed, pos, v, radius, t):
    """Earliest (time, normal) over the edges, or None; the normal is the
    edge's (pointing from the cushion towards the ball)."""
    if v == (0, 0, 0):
        return None
    best = None
    for i, k in enumerate(points_fixed):
        if i == 0:
            if v[0] == 0 and v[2] == 0:
                continue
            res = corner_test(k, pos, v, radius, t)
        else:
            l = points_fixed[i - 1]
            res = line_test(l, k, edge_normal(l, k), pos, v, radius, t)
        if res is not None and res[0] < t and res[0] >= 0:
            t = res[0]
            best = res
    return best


# ---- pocket -------------------------------------------------------------------

def pocket_radius(factor):
    return mul(div(DEFAULT_RADIUS, POCKET_PROPORTION), from_float(f32(factor)))


def pocket_detect(center, radius, pos, v, t=ONE):
    p = vsub(pos, center)
    if p[1] > CUSHION_HEIGHT:
        return None
    if add(mul(p[0], p[0]), mul(p[2], p[2])) < mul(radius, radius):
        return 1
    return circle_hit(p[0], p[2], v[0], v[2], radius, t)


# ---- striker ------------------------------------------------------------------

def impulse(speed, direction, cos_a, sin_a, hit, radius):
    d = normalize((direction[0], 0, direction[2]))
    e = vsub(vmuls(d, cos_a), vmuls((0, ONE, 0), sin_a))
    hx, hy = hit
    h = (add(mul(hx, d[2]), mul(mul(hy, sin_a), d[0])),
         mul(hy, cos_a),
         add(mul(neg(hx), d[0]), mul(mul(hy, sin_a), d[2])))
    linear = tuple(mul(speed, c) for c in e)
    k = from_float(f32(2.5))
    angular = vdivs(tuple(mul(k, c) for c in cross(h, linear)), radius)
    return linear, angular


# ---- printing -----------------------------------------------------------------

def hexraw(raw):
    return '-0x%016X' % -raw if raw < 0 else '0x%016X' % raw


def u64(raw):
    return '0x%016X' % (raw & MASK)


def show(name, value):
    if isinstance(value, tuple):
        print('%-28s {%s}' % (name, ', '.join(u64(c) for c in value)))
    elif value is None:
        print('%-28s none' % name)
    else:
        print('%-28s %s' % (name, u64(value)))


def V(x, y, z):
    return (from_float(f32(x)), from_float(f32(y)), from_float(f32(z)))


def ball_goldens():
    print('# ball: one VelocityIntegration step from the given motion')
    dt = FIXED_DELTA_TIME
    wz = 2 * (0x3AE147C0 - ONE)  # contact speed exactly MIN_CONTACT_VELOCITY
    cases = [('slide', V(3, 0, 4), V(0, 0, 0), 0),
             ('backspin', V(2, 0, 0), V(0, 0, 8), 0),
             ('roll', V(1, 0, 0), V(0, 0.75, -2), 0),
             ('roll with count 0.5', V(1, 0, 0), V(0, 0.75, -2), from_float(f32(0.5))),
             ('contact at minimum', (ONE, 0, 0), (0, 0, wz), 0),
             ('contact above minimum', (ONE, 0, 0), (0, 0, wz + 4), 0)]
    for name, v, w, count in cases:
        b = Ball((0, 0, 0))
        b.v, b.w, b.awake, b.sim = v, w, True, count
        b.integrate(dt)
        print(name, 'rolling' if b.rolling else 'sliding')
        show('  spin in', w)
        show('  v', b.v)
        show('  w', b.w)
        show('  frame', b.frame)
        show('  count', b.sim)
    print('# ball: rolling steps from (1, 0, 0) with spin (0, 0, -2), each step summarized')
    b = Ball((0, 0, 0))
    b.v, b.w, b.awake = V(1, 0, 0), V(0, 0, -2), True
    for n in range(1, 4):
        b.integrate(dt)
        b.summarize(dt)
        show('  step %d v' % n, b.v)
        show('  step %d w' % n, b.w)
        show('  step %d count' % n, b.sim)
    print('# ball: summary with time factor 0.25 and impulse (-8, 0, 0)')
    b = Ball(V(1, 0, 2))
    b.v, b.awake = V(4, 0, 0), True
    b.integrate(dt)
    show('  v', b.v)
    show('  frame', b.frame)
    show('  position', vadd(b.pos, vmuls(b.v, mul(dt, from_float(f32(0.25))))))
    show('  v after', vadd(b.v, V(-8, 0, 0)))
    show('  spin after (+ (0, 1, 0))', vadd(b.w, V(0, 1, 0)))
    print('# ball: off the table, gravity only')
    show('  v.y after', neg(mul(GRAVITY, dt)))
    print('# ball: shown spin')
    show('  limited (100, 0, 0)', limited_spin((from_int(100), 0, 0)))
    show('  limited (3, 0, 4)', limited_spin((from_int(3), 0, from_int(4))))


def cushion_goldens():
    print('# cushion: normals of the polyline (1,0,1) (4,0,5) (4,0,9)')
    pts = [(f32(1), 0.0, f32(1)), (f32(4), 0.0, f32(5)), (f32(4), 0.0, f32(9))]
    fixed = [vfrom_float(p) for p in pts]
    for (nf, nfix), l, r in zip(cushion_normals(pts), fixed, fixed[1:]):
        print('  float normal', tuple(float.hex(c) for c in nf))
        show('  fixed normal', nfix)
        show('  edge normal', edge_normal(l, r))
    print('# cushion: contacts (polyline, ball position, frame displacement)')
    wall = [V(-5, 0, 0), V(5, 0, 0)]
    slope = [V(1, 0, 1), V(4, 0, 5), V(4, 0, 9)]
    cases = [('interior', wall, V(0, 0, 2), V(0, 0, -3)),
             ('touching', wall, V(0, 0, 0.5), V(0, 0, -1)),
             ('overlapping', wall, V(0, 0, 0.4), V(0, 0, -1)),
             ('corner left', wall, V(-5.3, 0, 2), V(0, 0, -3)),
             ('corner right', wall, V(5.3, 0, 2), V(0, 0, -3)),
             ('exactly at left', wall, V(-5, 0, 2), V(0, 0, -3)),
             ('exactly at right', wall, V(5, 0, 2), V(0, 0, -3)),
             ('away', wall, V(0, 0, 2), V(0, 0, 3)),
             ('parallel', wall, V(0, 0, 2), V(3, 0, 0)),
             ('out of reach', wall, V(0, 0, 5), V(0, 0, -3)),
             ('head along x', [V(0, 0, 0), V(0, 0, 5)], V(2, 0, 0), V(-3, 0, 0)),
             ('head along z', [V(0, 0, 0), V(5, 0, 0)], V(0, 0, -2), V(0, 0, 3)),
             ('sloped', slope, V(0.9, 0, 4.2), V(1.5, 0, -1.5)),
             ('equal times', [V(-2, 0, 1), V(0, 0, 0), V(2, 0, 1)], V(0, 0, 3), V(0, 0, -4))]
    for name, poly, pos, frame in cases:
        res = cushion_detect(poly, pos, frame, DEFAULT_RADIUS, ONE)
        print(name)
        if res is None:
            print('  none')
        else:
            show('  time', res[0])
            show('  normal', res[1])


def pocket_goldens():
    print('# pocket radii')
    for f in (1.0, 0.5, 0.59375, 0.25):
        show('  factor %s' % f, pocket_radius(f))
    r1 = pocket_radius(1.0)
    print('# pocket captures (pocket at the origin, factor 1)')
    for name, pos, frame in [('crossing', V(-4, 0, 1), V(3, 0, 0)),
                             ('missing', V(-4, 0, 3), V(3, 0, 0)),
                             ('short', V(-6, 0, 0), V(1, 0, 0))]:
        show('  ' + name, pocket_detect((0, 0, 0), r1, pos, frame))
    show('  tangent', pocket_detect((0, 0, 0), r1, (from_int(-3), 0, r1), (from_int(4), 0, 0)))


def striker_goldens():
    print('# striker impulses (speed, direction, cos, sin, hit, radius)')
    c3, s3 = 0xF490EE92, 0x4BA73687  # Fix64 Cos and Sin of the float 0.3
    half = from_float(f32(0.5))
    cases = [('flattened direction', from_int(2), (from_int(3), from_int(7), from_int(4)), ONE, 0, (0, 0)),
             ('top spin', ONE, (ONE, 0, 0), ONE, 0, (0, ONE)),
             ('tilted', from_float(f32(5)), V(1, 0, 2), c3, s3, (from_float(f32(0.25)), from_float(f32(-0.5)))),
             ('tilted siding 2', from_float(f32(5)), V(1, 0, 2), c3, s3,
              (mul(from_float(f32(0.25)), from_int(2)), mul(from_float(f32(-0.5)), from_int(2)))),
             ('zero direction, tilted cue', from_float(f32(5)), (0, 0, 0), c3, s3,
              (from_float(f32(0.25)), from_float(f32(0.5))))]
    for name, speed, d, c, s, hit, in cases:
        lin, ang = impulse(speed, d, c, s, hit, half)
        print(name)
        show('  linear', lin)
        show('  angular', ang)


def load_standard_table():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, '..', '..', '..', 'assets', 'tables', 'standard.json')
    with open(path) as f:
        table = json.load(f)
    num = float.fromhex  # the file's numbers are exact single-precision values
    cushions = [[tuple(num(c) for c in p) for p in cu['points']] for cu in table['cushions']]
    pockets = [(tuple(num(c) for c in p['position']), num(p['radiusFactor'])) for p in table['pockets']]
    return cushions, pockets


def strike(speed, direction, hit, start):
    lin, ang = impulse(from_float(f32(speed)), vfrom_float(direction), ONE, 0,
                       tuple(from_float(f32(h)) for h in hit), DEFAULT_RADIUS)
    b = Ball(vfrom_float(start))
    b.v, b.w, b.awake = lin, ang, True
    return b


def first_contact(b, cushions, pockets, limit=1000):
    """Steps the ball alone until its first cushion or pocket contact."""
    for step in range(1, limit + 1):
        b.integrate()
        if not b.awake:
            return ('asleep', step)
        found = None
        for i, pts in enumerate(cushions):
            res = cushion_detect(pts, b.pos, b.frame, b.radius, ONE)
            if res is not None and (found is None or res[0] < found[2]):
                found = ('cushion', i, res[0], res[1])
        for i, (c, r) in enumerate(pockets):
            t = pocket_detect(c, r, b.pos, b.frame)
            if t is not None and (found is None or t < found[2]):
                found = ('pocket', i, t, None)
        if found is not None:
            return (found[0], step, found[1], found[2], found[3])
        b.summarize()
    return ('none', limit)


def standard_table_goldens():
    cushions_f, pockets_f = load_standard_table()
    print('# standard table: cushion points (raw x, raw z) and normals')
    for i, pts in enumerate(cushions_f):
        print('cushion', i)
        print('  points', ', '.join('{%s, %s}' % (u64(from_float(p[0])), u64(from_float(p[2]))) for p in pts))
        fixed = [vfrom_float(p) for p in pts]
        for (nf, nfix), l, r in zip(cushion_normals(pts), fixed, fixed[1:]):
            show('  fixed normal', nfix)
            show('  edge normal', edge_normal(l, r))
    print('# standard table: pockets')
    for i, (c, f) in enumerate(pockets_f):
        show('  pocket %d radius' % i, pocket_radius(f))
        show('  pocket %d position' % i, vfrom_float(c))
    cushions = [[vfrom_float(p) for p in pts] for pts in cushions_f]
    pockets = [(vfrom_float(c), pocket_radius(f)) for c, f in pockets_f]

    print('# struck cue ball on an open table: 6 towards (1, 0, 2), tip (0.3, 0.5)')
    b = strike(6.0, (1.0, 0.0, 2.0), (0.3, 0.5), (0.0, 0.0, -9.0))
    chosen = {1, 10, 32, 33, 100, 200, 330}
    first_rolling = None
    for step in range(1, 1001):
        b.integrate()
        if b.awake:
            b.summarize()
        if b.rolling and first_rolling is None:
            first_rolling = step
        if step in chosen:
            print('  step %d %s' % (step, 'rolling' if b.rolling else 'sliding'), end=' ')
            show('', b.pos)
        if not b.awake:
            print('  asleep after step', step)
            show('  final position', b.pos)
            break
    print('  first rolling step', first_rolling)
    for name, speed, direction, start in [('cushion: 6 towards (-1, 0, -3)', 6.0, (-1.0, 0.0, -3.0), (0.0, 0.0, -9.0)),
                                          ('side pocket: 6 towards +x from the centre', 6.0, (1.0, 0.0, 0.0),
                                           (0.0, 0.0, 0.0)),
                                          ('corner pocket: 8 towards (1, 0, -1)', 8.0, (1.0, 0.0, -1.0),
                                           (0.0, 0.0, -8.7))]:
        print('#', name)
        res = first_contact(strike(speed, direction, (0.0, 0.0), start), cushions, pockets)
        print('  ', res[0], 'step', res[1], 'index', res[2])
        show('  time', res[3])
        if res[4] is not None:
            show('  normal', res[4])


def main():
    ball_goldens()
    cushion_goldens()
    pocket_goldens()
    striker_goldens()
    standard_table_goldens()


if __name__ == '__main__':
    main()
