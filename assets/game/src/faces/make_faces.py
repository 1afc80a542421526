#!/usr/bin/env python3
"""Writes the sixteen suspect faces, faces/face01.svg .. face16.svg.

Every face is put together from shared parts (head, ears, eyes, brows, nose,
mouth, freckles, beard, moustache, glasses, earrings, neck and shirt) plus a
hair style and an optional hat of its own.  Parts are drawn in coordinates
normalised to the head: u runs -1..1 from the left to the right side of the
head, v runs -1..1 from the crown to the chin, so the same part fits heads of
every size and shape.

Each picture keeps the box it must fill around its own placement point (the
viewBox below); the first name is drawn by the game under the face, so the
bottom of each box is kept clear where the name sits.

The output only uses what the SVG Tiny 1.2 renderer of Qt draws: paths,
ellipses, solid colours, linear and radial gradients and opacity.
Run with python3; the output is deterministic.
"""

import math
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.normpath(os.path.join(HERE, '..', '..', 'faces'))

INK = '#1b1614'          # outline colour
LINE = 1.35              # main outline width, px at scale 1
FINE = 0.9               # inner detail width

EYE_COLOURS = {
    'blue': '#2c86e6',
    'brown': '#98561c',
    'green': '#3c9a38',
}

HAIR = {
    # base, shade, highlight
    'dark': ('#2d211c', '#140e0b', '#54423a'),
    'blonde': ('#f5cf4f', '#d9a526', '#fff0a6'),
    'red': ('#d8501c', '#a8360e', '#f58a4a'),
    'grey': ('#e4e4e0', '#a9a9a4', '#ffffff'),
}


def num(v):
    s = '%.2f' % v
    s = s.rstrip('0').rstrip('.')
    if s in ('-0', ''):
        s = '0'
    return s


def _rgb(c):
    c = c.lstrip('#')
    return [int(c[i:i + 2], 16) for i in (0, 2, 4)]


def mix(c1, c2, t):
    a, b = _rgb(c1), _rgb(c2)
    return '#%02x%02x%02x' % tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def lighten(c, t):
    return mix(c, '#ffffff', t)


def darken(c, t):
    return mix(c, '#000000', t)


_TOKEN = re.compile(r'[MLCQSTZ]|-?\d*\.?\d+(?:e-?\d+)?')


class Face:
    def __init__(self, viewbox, cx, cy, a, b):
        self.viewbox = viewbox
        self.cx, self.cy, self.a, self.b = cx, cy, a, b
        self.defs = []
        self.els = []
        self._ids = 0

    # -- coordinates -----------------------------------------------------
    def X(self, u):
        return self.cx + u * self.a

    def Y(self, v):
        return self.cy + v * self.b

    def P(self, d, mirror=False):
        """Maps a path in head coordinates (absolute M L C Q S T Z only)."""
        out = []
        nums = []
        for tok in _TOKEN.findall(d):
            if tok.isalpha():
                out.append(tok)
            else:
                nums.append(float(tok))
                if len(nums) == 2:
                    u, v = nums
                    if mirror:
                        u = -u
                    out.append('%s,%s' % (num(self.X(u)), num(self.Y(v))))
                    nums = []
        return ' '.join(out)

    # -- output ----------------------------------------------------------
    def new_id(self, stem):
        self._ids += 1
        return '%s%d' % (stem, self._ids)

    def el(self, tag, **attrs):
        parts = []
        for k, v in attrs.items():
            k = k.rstrip('_').replace('_', '-')
            if isinstance(v, float):
                v = num(v)
            parts.append('%s="%s"' % (k, v))
        self.els.append('<%s %s/>' % (tag, ' '.join(parts)))

    def path(self, d, fill='none', stroke=INK, width=LINE, mirror=False, **kw):
        attrs = dict(d=self.P(d, mirror), fill=fill)
        if stroke:
            attrs.update(stroke=stroke, stroke_width=float(width),
                         stroke_linejoin='round', stroke_linecap='round')
        attrs.update(kw)
        self.el('path', **attrs)

    def ellipse(self, u, v, rx, ry, fill, stroke=None, width=FINE, **kw):
        """Centre in head coordinates, radii in px."""
        attrs = dict(cx=float(self.X(u)), cy=float(self.Y(v)), rx=float(rx), ry=float(ry), fill=fill)
        if stroke:
            attrs.update(stroke=stroke, stroke_width=float(width))
        attrs.update(kw)
        self.el('ellipse', **attrs)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.new_id('g')
        s = ''.join('<stop offset="%s" stop-color="%s"/>' % (num(o), c) for o, c in stops)
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                         % (gid, num(x1), num(y1), num(x2), num(y2), s))
        return 'url(#%s)' % gid

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        gid = self.new_id('g')
        s = ''.join('<stop offset="%s" stop-color="%s"/>' % (num(o), c) for o, c in stops)
        fx = cx if fx is None else fx
        fy = cy if fy is None else fy
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s" fx="%s" fy="%s">%s</radialGradient>'
                         % (gid, num(cx), num(cy), num(r), num(fx), num(fy), s))
        return 'url(#%s)' % gid

    def svg(self):
        vb = self.viewbox.split()
        head = ('<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
                'viewBox="%s" width="%s" height="%s">' % (self.viewbox, vb[2], vb[3]))
        body = []
        if self.defs:
            body.append('<defs>')
            body.extend(self.defs)
            body.append('</defs>')
        body.extend(self.els)
        return '\n'.join([head] + body + ['</svg>']) + '\n'


# ---------------------------------------------------------------------------
# shared parts

def hair_fill(f, colour):
    base, shade, hi = HAIR[colour]
    return f.linear([(0, hi), (0.35, base), (1, shade)])


def head_path(jaw=0.62, ym=-0.05, side=0.55, crown=0.56):
    d1 = 1 + ym
    d2 = 1 - ym
    return ('M 0 -1 C {c} -1 1 {t} 1 {ym} C 1 {s} {j} 1 0 1 '
            'C -{j} 1 -1 {s} -1 {ym} C -1 {t} -{c} -1 0 -1 Z').format(
                c=crown, t=ym - 0.552 * d1, ym=ym, s=ym + side * d2, j=jaw)


def draw_head(f, skin, **shape):
    fill = f.radial([(0, lighten(skin, 0.16)), (0.55, skin), (1, darken(skin, 0.10))],
                    cx=0.45, cy=0.4, r=0.62, fx=0.4, fy=0.32)
    f.path(head_path(**shape), fill=fill, width=LINE)


def draw_ears(f, skin, v=0.02, size=1.0):
    """Both ears, drawn before the head so the head's outline covers their root."""
    for m in (False, True):
        s = size
        f.path('M 0.9 {a} C 1.08 {b} {x1} {c} {x2} {d} C {x3} {e} 1.08 {g} 0.92 {h} Z'.format(
            a=v - 0.17 * s, b=v - 0.32 * s, x1=1 + 0.25 * s, c=v - 0.16 * s, x2=1 + 0.2 * s,
            d=v + 0.1 * s, x3=1 + 0.16 * s, e=v + 0.3 * s, g=v + 0.34 * s, h=v + 0.24 * s),
            fill=skin, mirror=m)
        f.path('M 1.01 {a} C {x1} {b} {x2} {c} 1.03 {d}'.format(
            a=v - 0.09 * s, x1=1 + 0.14 * s, b=v - 0.12 * s, x2=1 + 0.14 * s, c=v + 0.1 * s, d=v + 0.14 * s),
            stroke=darken(skin, 0.3), width=FINE, mirror=m)


def ear_lobe(v=0.02, size=1.0):
    """Where an earring hangs, right ear, head coordinates."""
    return 1 + 0.1 * size, v + 0.3 * size


def draw_neck(f, skin, shirt, collar='crew', bottom=None, width=0.42, shoulders=1.05):
    """Neck and a strip of shirt, cut level at the bottom of the box."""
    box = [float(x) for x in f.viewbox.split()]
    ybot = box[1] + box[3] - 0.8 if bottom is None else bottom
    vb = (ybot - f.cy) / f.b
    vn = 0.7
    f.path('M -{w} {v0} L -{w2} {v1} L {w2} {v1} L {w} {v0} Z'.format(
        w=width, w2=width * 1.05, v0=vn, v1=vb), fill=darken(skin, 0.12))
    # shirt: shoulders rise from the box bottom to the base of the neck
    vs = vb - min(0.34, (vb - 0.9) * 0.9)      # top of the shoulders
    sw = shoulders
    fill = f.linear([(0, lighten(shirt, 0.12)), (1, darken(shirt, 0.12))])
    if collar == 'vee':
        neck = 'L -{n} {vs} L 0 {vv} L {n} {vs}'.format(n=width * 1.15, vs=vs - 0.04, vv=min(vb - 0.05, vs + 0.3))
    else:
        neck = 'L -{n} {vs} Q 0 {vv} {n} {vs}'.format(n=width * 1.15, vs=vs - 0.04, vv=vs + 0.16)
    f.path('M -{sw} {vb} C -{sw} {vs1} -{sw2} {vs} -{n} {vs0} {neck} C {sw2} {vs} {sw} {vs1} {sw} {vb} Z'.format(
        sw=sw, vb=vb, vs1=vs + 0.06, sw2=sw * 0.8, vs=vs, n=width * 1.15, vs0=vs - 0.04, neck=neck),
        fill=fill)
    if collar == 'shirt':
        # two collar points over the crew neck
        for m in (False, True):
            f.path('M 0 {a} L {n} {b} L {n2} {c} Z'.format(
                a=vs + 0.2, n=width * 1.25, b=vs - 0.08, n2=width * 0.55, c=vs + 0.2 + 0.08),
                fill='#ffffff', mirror=m, width=FINE)


def draw_eyes(f, colour, ex=0.38, ev=0.02, size=1.0, female=False, look=0.0):
    er = 0.165 * f.a * size
    iris = EYE_COLOURS[colour]
    for s in (-1, 1):
        u = s * ex
        f.ellipse(u, ev, er, er * 1.18, '#ffffff', stroke=INK, width=FINE)
        ix = u + look * er * 0.25 / f.a
        iv = ev + 0.1 * er / f.b
        f.ellipse(ix, iv, er * 0.78, er * 0.8, iris)
        f.ellipse(ix, iv, er * 0.78, er * 0.8, 'none', stroke=darken(iris, 0.45), width=0.5)
        f.ellipse(ix, iv, er * 0.34, er * 0.34, '#0d0a09')
        f.el('circle', cx=float(f.X(ix) - er * 0.28), cy=float(f.Y(iv) - er * 0.3), r=float(er * 0.2), fill='#ffffff')
        if female:
            # heavier upper lid and lashes at the outer corner
            ru = er / f.a
            rv = er * 1.18 / f.b
            f.path('M {a} {va} Q {m} {vm} {b} {vb}'.format(
                a=u - s * ru * 1.05, va=ev + rv * 0.1, m=u, vm=ev - rv * 1.45, b=u + s * ru * 1.05,
                vb=ev + rv * 0.05), width=1.5)
            ox, oy = u + s * ru * 0.98, ev - rv * 0.15
            f.path('M {x} {y} L {x2} {y2}'.format(x=ox, y=oy, x2=ox + s * ru * 0.55, y2=oy - rv * 0.45), width=1.1)
            ox, oy = u + s * ru * 0.72, ev - rv * 0.72
            f.path('M {x} {y} L {x2} {y2}'.format(x=ox, y=oy, x2=ox + s * ru * 0.45, y2=oy - rv * 0.6), width=1.1)


def draw_brows(f, colour, ex=0.38, bv=-0.24, male=True, mood='happy', tilt=0.0):
    w = 2.4 if male else 1.5
    for s in (-1, 1):
        inner, outer = s * (ex - 0.16), s * (ex + 0.2)
        if mood == 'happy':
            d = 'M {i} {vi} Q {m} {vm} {o} {vo}'.format(i=inner, vi=bv + 0.01, m=s * ex, vm=bv - 0.09,
                                                      o=outer, vo=bv + 0.04)
        else:   # level, a touch lower in the middle: a straight face
            d = 'M {i} {vi} Q {m} {vm} {o} {vo}'.format(i=inner, vi=bv + 0.03 + tilt, m=s * ex, vm=bv - 0.02,
                                                      o=outer, vo=bv + 0.0)
        f.path(d, stroke=colour, width=w)


def draw_nose(f, skin, style='button', nv=0.3):
    line = darken(skin, 0.38)
    if style == 'button':
        f.ellipse(0, nv - 0.02, 0.13 * f.a, 0.07 * f.b, darken(skin, 0.07))
        f.path('M -0.12 {a} Q 0 {b} 0.12 {a}'.format(a=nv, b=nv + 0.08), stroke=line, width=1.1)
    elif style == 'long':
        f.path('M 0.04 {a} Q 0.11 {b} 0.1 {c} Q 0.02 {d} -0.08 {e}'.format(
            a=nv - 0.25, b=nv - 0.05, c=nv + 0.03, d=nv + 0.09, e=nv + 0.04), stroke=line, width=1.1)
    elif style == 'round':
        f.ellipse(0, nv - 0.03, 0.14 * f.a, 0.09 * f.b, darken(skin, 0.04), stroke=line, width=FINE)
        f.el('circle', cx=float(f.X(-0.04)), cy=float(f.Y(nv - 0.06)), r=float(0.035 * f.a),
             fill=lighten(skin, 0.5))
    elif style == 'small':
        f.path('M -0.07 {a} Q 0 {b} 0.07 {a}'.format(a=nv, b=nv + 0.06), stroke=line, width=1.1)
        f.path('M 0.06 {a} Q 0.1 {b} 0.07 {c}'.format(a=nv - 0.12, b=nv - 0.04, c=nv), stroke=line, width=0.8)


def draw_mouth(f, kind, mv=0.56, mw=0.3, female=False, depth=0.3, lips='#b8323a'):
    edge = darken(lips, 0.25) if female else INK
    if kind == 'grin':
        inside = '#6e1b1b'
        f.path('M -{w} {v} Q 0 {t} {w} {v} C {w2} {b} -{w2} {b} -{w} {v} Z'.format(
            w=mw, v=mv, t=mv + 0.07, w2=mw * 0.88, b=mv + depth * 1.33), fill=inside,
            stroke=edge, width=1.5 if female else LINE)
        # top teeth
        f.path('M -{w} {v} Q 0 {t} {w} {v} Q {w3} {vb} 0 {vc} Q -{w3} {vb} -{w} {v} Z'.format(
            w=mw * 0.86, v=mv + 0.025, t=mv + 0.09, w3=mw * 0.6, vb=mv + 0.11, vc=mv + 0.12),
            fill='#ffffff', stroke=None)
        # tongue
        f.path('M -{w} {v} Q 0 {t} {w} {v} Q {w2} {b} 0 {b2} Q -{w2} {b} -{w} {v} Z'.format(
            w=mw * 0.5, v=mv + depth * 0.88, t=mv + depth * 0.66, w2=mw * 0.35,
            b=mv + depth * 0.98, b2=mv + depth * 1.0), fill='#e0606a', stroke=None)
        # redraw the rim so teeth and tongue sit inside it
        f.path('M -{w} {v} Q 0 {t} {w} {v} C {w2} {b} -{w2} {b} -{w} {v} Z'.format(
            w=mw, v=mv, t=mv + 0.07, w2=mw * 0.88, b=mv + depth * 1.33),
            stroke=edge, width=1.5 if female else LINE)
        for s in (-1, 1):   # smile creases
            f.path('M {a} {va} Q {b} {vb} {c} {vc}'.format(
                a=s * (mw + 0.02), va=mv - 0.09, b=s * (mw + 0.08), vb=mv - 0.01, c=s * (mw + 0.03), vc=mv + 0.05),
                width=FINE)
    elif kind == 'smile':
        if female:
            f.path('M -{w} {v} Q 0 {b} {w} {v} Q 0 {b2} -{w} {v} Z'.format(
                w=mw, v=mv, b=mv + 0.22, b2=mv + 0.1), fill=lips, stroke=edge, width=1.1)
        else:
            f.path('M -{w} {v} Q 0 {b} {w} {v}'.format(w=mw, v=mv, b=mv + 0.24), width=1.7)
        for s in (-1, 1):
            f.path('M {a} {va} Q {b} {vb} {c} {vc}'.format(
                a=s * (mw - 0.02), va=mv - 0.07, b=s * (mw + 0.05), vb=mv - 0.02, c=s * (mw + 0.02), vc=mv + 0.05),
                width=FINE)
    else:   # 'flat': a plain straight mouth
        if female:
            f.path('M -{w} {v} Q 0 {t} {w} {v} Q 0 {b} -{w} {v} Z'.format(
                w=mw, v=mv, t=mv - 0.07, b=mv + 0.09), fill=lips, stroke=edge, width=1.0)
            f.path('M -{w} {v} L {w} {v}'.format(w=mw * 0.98, v=mv), stroke=darken(lips, 0.45), width=1.1)
        else:
            f.path('M -{w} {v} L {w} {v}'.format(w=mw, v=mv), width=1.7)


def draw_blush(f, u=0.56, v=0.36, colour='#ff7a8a', opacity=0.28):
    for s in (-1, 1):
        f.ellipse(s * u, v, 0.16 * f.a, 0.08 * f.b, colour, fill_opacity=str(opacity))


FRECKLES = [(0.36, 0.2), (0.47, 0.17), (0.58, 0.22), (0.41, 0.29), (0.53, 0.3),
            (0.64, 0.3), (0.47, 0.38), (0.59, 0.39)]


def draw_freckles(f, colour='#a8531f', v=0.0, spread=1.0):
    r = max(0.85, 0.037 * f.a)
    for s in (-1, 1):
        for u, fv in FRECKLES:
            f.el('circle', cx=float(f.X(s * u * spread)), cy=float(f.Y(fv + v)), r=float(r), fill=colour)
    for u, fv in ((-0.07, 0.12), (0.08, 0.1), (0.0, 0.18)):
        f.el('circle', cx=float(f.X(u)), cy=float(f.Y(fv + v)), r=float(r * 0.85), fill=colour)


def draw_shine(f, u=-0.32, v=-0.72, rx=0.24, ry=0.12):
    f.ellipse(u, v, rx * f.a, ry * f.b, '#ffffff', fill_opacity='0.45')
    f.ellipse(u + rx * 1.35, v + 0.02, rx * 0.22 * f.a, ry * 0.5 * f.b, '#ffffff', fill_opacity='0.45')


def draw_glasses(f, frame, shape='round', ex=0.38, ev=0.02, rx=0.27, ry=0.22, temples=True):
    """Frame drawn twice: a dark rim under a coloured one, so it reads at any size."""
    lens = '#dff1ff'

    def lens_path(s):
        u = s * ex
        if shape == 'round':
            return None
        if shape == 'square':
            k = 0.2
            return ('M {l} {t} L {r} {t} Q {r2} {t} {r2} {t2} L {r2} {b2} Q {r2} {b} {r} {b} L {l} {b} '
                    'Q {l2} {b} {l2} {b2} L {l2} {t2} Q {l2} {t} {l} {t} Z').format(
                        l=u - rx + k * rx, r=u + rx - k * rx, l2=u - rx, r2=u + rx, t=ev - ry, b=ev + ry,
                        t2=ev - ry + k * ry * 1.5, b2=ev + ry - k * ry * 1.5)
        if shape == 'cat':
            o = s * rx
            return ('M {a} {t} Q {m} {t2} {c} {t3} Q {c2} {b} {m} {b2} Q {a2} {b} {a} {t} Z').format(
                a=u - o * 1.0, t=ev - ry * 0.6, m=u, t2=ev - ry * 1.2, c=u + o * 1.15, t3=ev - ry * 1.25,
                c2=u + o * 1.0, b=ev + ry * 0.9, b2=ev + ry * 1.02, a2=u - o * 1.0)
        return None

    for layer in (0, 1):
        stroke = INK if layer == 0 else frame
        width = 2.7 if layer == 0 else 1.5
        for s in (-1, 1):
            d = lens_path(s)
            if d is None:
                f.ellipse(s * ex, ev, rx * f.a, ry * f.b, lens if layer == 0 else 'none',
                          stroke=stroke, width=width, fill_opacity='0.12')
            else:
                f.path(d, fill=lens if layer == 0 else 'none', stroke=stroke, width=width,
                       fill_opacity='0.12')
        # bridge
        f.path('M -{a} {v} Q 0 {m} {a} {v}'.format(a=ex - rx, v=ev - ry * 0.25, m=ev - ry * 0.75),
               stroke=stroke, width=width)
        if temples:
            for s in (-1, 1):
                f.path('M {a} {v} L {b} {v2}'.format(a=s * (ex + rx), v=ev - ry * 0.3, b=s * 0.99,
                                                     v2=ev - ry * 0.45), stroke=stroke, width=width)
    # a glint on each lens
    for s in (-1, 1):
        f.path('M {a} {va} Q {b} {vb} {c} {vc}'.format(
            a=s * ex + rx * 0.35, va=ev - ry * 0.72, b=s * ex + rx * 0.72, vb=ev - ry * 0.6, c=s * ex + rx * 0.8,
            vc=ev - ry * 0.2), stroke='#ffffff', width=0.9, stroke_opacity='0.8')


def draw_hoops(f, v=0.02, size=1.0, r=0.16, colour='#f2c230'):
    lu, lv = ear_lobe(v, size)
    rr = r * f.a
    for s in (-1, 1):
        x = f.X(s * lu)
        y = f.Y(lv) + rr * 0.9
        f.el('circle', cx=float(x), cy=float(y), r=float(rr), fill='none', stroke=INK, stroke_width=2.6)
        f.el('circle', cx=float(x), cy=float(y), r=float(rr), fill='none', stroke=colour, stroke_width=1.4)


def draw_studs(f, v=0.02, size=1.0, colour='#f2c230', r=3.0):
    # Big enough, and ringed firmly enough, to read at 1x against hair as well as skin,
    # as the hoops and drops do.
    lu, lv = ear_lobe(v, size)
    for s in (-1, 1):
        f.el('circle', cx=float(f.X(s * (lu - 0.03))), cy=float(f.Y(lv - 0.02)), r=float(r), fill=colour,
             stroke=INK, stroke_width=LINE)
        f.el('circle', cx=float(f.X(s * (lu - 0.03)) - r * 0.3), cy=float(f.Y(lv - 0.02) - r * 0.3),
             r=float(r * 0.35), fill='#ffffff')


def draw_drops(f, v=0.02, size=1.0, gem='#2f7fd8', metal='#f2c230', length=1.0):
    lu, lv = ear_lobe(v, size)
    r = 1.4
    for s in (-1, 1):
        x = f.X(s * (lu - 0.02))
        y = f.Y(lv - 0.02)
        f.el('circle', cx=float(x), cy=float(y), r=float(r), fill=metal, stroke=INK, stroke_width=FINE)
        L = 5.5 * length
        gr = 2.3 * length
        f.el('path', d='M %s,%s C %s,%s %s,%s %s,%s C %s,%s %s,%s %s,%s Z' % (
            num(x), num(y + r), num(x + gr * 1.25), num(y + r + L * 0.55), num(x + gr * 0.9), num(y + r + L + gr),
            num(x), num(y + r + L + gr), num(x - gr * 0.9), num(y + r + L + gr), num(x - gr * 1.25),
            num(y + r + L * 0.55), num(x), num(y + r)), fill=gem, stroke=INK, stroke_width=FINE,
            stroke_linejoin='round')
        f.el('circle', cx=float(x - gr * 0.35), cy=float(y + r + L * 0.75), r=float(gr * 0.3), fill='#ffffff',
             fill_opacity='0.8')


def draw_beard(f, colour, inner_v=0.82, side_v=-0.12, bottom=1.22, texture=True):
    base, shade, hi = HAIR[colour] if colour in HAIR else (colour, darken(colour, 0.3), lighten(colour, 0.2))
    fill = f.linear([(0, base), (1, shade)])
    d = ('M -1.0 {sv} C -1.06 0.5 -0.72 {b1} 0 {b} C 0.72 {b1} 1.06 0.5 1.0 {sv} L 0.84 {sv} '
         'C 0.83 0.32 0.72 {iv1} 0.42 {iv2} C 0.2 {iv} -0.2 {iv} -0.42 {iv2} C -0.72 {iv1} -0.83 0.32 -0.84 {sv} Z'
         ).format(sv=side_v, b=bottom, b1=bottom - 0.08, iv=inner_v, iv1=inner_v - 0.14, iv2=inner_v - 0.04)
    f.path(d, fill=fill, width=LINE)
    if texture:
        for (u, v) in ((-0.62, 0.62), (0.62, 0.62), (-0.3, 0.98), (0.3, 0.98), (0, 1.08), (-0.86, 0.25),
                       (0.86, 0.25)):
            f.path('M {a} {va} Q {b} {vb} {c} {vc}'.format(a=u - 0.05, va=v - 0.06, b=u + 0.02, vb=v,
                                                          c=u + 0.0, vc=v + 0.07), stroke=hi, width=0.9,
                   stroke_opacity='0.8')


def draw_moustache(f, colour, style='bushy', v=0.42, w=0.46):
    base, shade, hi = HAIR[colour]
    fill = f.linear([(0, hi), (0.4, base), (1, shade)])
    if style == 'bushy':
        d = ('M 0 {t} C -0.18 {t1} -{w} {t2} -{w} {b} C -{w2} {b1} -0.18 {b2} 0 {b3} '
             'C 0.18 {b2} {w2} {b1} {w} {b} C {w} {t2} 0.18 {t1} 0 {t} Z').format(
                 t=v - 0.03, t1=v - 0.1, w=w, t2=v - 0.06, b=v + 0.14, w2=w * 0.7, b1=v + 0.07,
                 b2=v + 0.13, b3=v + 0.08)
        f.path(d, fill=fill, width=LINE)
    else:   # handlebar with upturned curls
        d = ('M 0 {t} C -0.15 {t1} -0.35 {t1} -0.5 {m} C -0.6 {c1} -0.7 {c2} -0.64 {c3} '
             'C -0.72 {c4} -0.76 {c5} -0.66 {c6} C -0.62 {b0} -0.4 {b1} 0 {b} '
             'C 0.4 {b1} 0.62 {b0} 0.66 {c6} C 0.76 {c5} 0.72 {c4} 0.64 {c3} '
             'C 0.7 {c2} 0.6 {c1} 0.5 {m} C 0.35 {t1} 0.15 {t1} 0 {t} Z').format(
                 t=v, t1=v - 0.07, m=v + 0.04, c1=v + 0.03, c2=v - 0.06, c3=v - 0.12,
                 c4=v - 0.08, c5=v + 0.02, c6=v + 0.06, b0=v + 0.16, b1=v + 0.15, b=v + 0.1)
        f.path(d, fill=fill, width=LINE)
    f.path('M 0 {a} L 0 {b}'.format(a=v - 0.01, b=v + 0.06), stroke=HAIR[colour][1], width=FINE)


def scallop_ellipse(cu, cv, ru, rv, a0, a1, n, bulge=1.18):
    """Lumpy arc from angle a0 to a1 (degrees, 0 = right, 90 = down): the edge of curly hair."""
    pts = []
    for i in range(n + 1):
        t = math.radians(a0 + (a1 - a0) * i / n)
        pts.append((cu + ru * math.cos(t), cv + rv * math.sin(t)))
    segs = []
    for i in range(n):
        tm = math.radians(a0 + (a1 - a0) * (i + 0.5) / n)
        qu, qv = cu + ru * bulge * math.cos(tm), cv + rv * bulge * math.sin(tm)
        segs.append('Q %.4f %.4f %.4f %.4f' % (qu, qv, pts[i + 1][0], pts[i + 1][1]))
    return pts[0], ' '.join(segs)


def bumpy(points, k=0.35):
    """Joins points with outward bumps (to the left of the direction of travel when k > 0)."""
    segs = []
    for (u0, v0), (u1, v1) in zip(points, points[1:]):
        du, dv = u1 - u0, v1 - v0
        mu, mv = (u0 + u1) / 2, (v0 + v1) / 2
        segs.append('Q %.4f %.4f %.4f %.4f' % (mu + dv * k, mv - du * k, u1, v1))
    return ' '.join(segs)


def front_hair(f, colour, fill_d, edge_d, strands=(), strand_colour=None):
    """Hair over the forehead: a filled area with an outline only along its visible edge."""
    f.path(fill_d, fill=hair_fill(f, colour), stroke=None)
    f.path(edge_d, width=LINE)
    for d in strands:
        f.path(d, stroke=strand_colour or HAIR[colour][2], width=0.9, stroke_opacity='0.85')


def hair_shape(f, colour, d, strands=(), strand_colour=None):
    f.path(d, fill=hair_fill(f, colour), width=LINE)
    for s in strands:
        f.path(s, stroke=strand_colour or HAIR[colour][1], width=0.9, stroke_opacity='0.7')


def hair_tie(f, u0, v0, u1, v1, colour):
    d = 'M %s %s L %s %s' % (u0, v0, u1, v1)
    f.path(d, stroke=INK, width=4.4)
    f.path(d, stroke=colour, width=2.6)


SKIN = {
    'porcelain': '#fbe0cc',
    'peach': '#f6cba4',
    'rosy': '#f4c2a6',
    'warm': '#efbd8c',
    'tan': '#d9a06b',
    'olive': '#c9955e',
    'brown': '#a86a3f',
    'umber': '#80502f',
    'deep': '#5f3a23',
}


# ---------------------------------------------------------------------------
# the sixteen suspects

def milo():
    # male: moustache, dark hair, smiling, blue eyes
    f = Face('-31.8 -37.2 63.5 76.55', 0, -3.0, 25, 29)
    skin = SKIN['warm']
    draw_neck(f, skin, '#e04b3a', collar='shirt')
    draw_ears(f, skin, size=0.9)
    draw_head(f, skin, jaw=0.66, side=0.58)
    draw_blush(f)
    draw_eyes(f, 'blue')
    draw_brows(f, HAIR['dark'][0])
    draw_nose(f, skin, 'round', nv=0.3)
    draw_mouth(f, 'grin', mv=0.6, mw=0.3, depth=0.22)
    draw_moustache(f, 'dark', 'bushy', v=0.42, w=0.46)
    front_hair(f, 'dark',
               'M -1.03 0.02 C -1.14 -0.55 -0.8 -1.14 -0.05 -1.15 C 0.75 -1.16 1.14 -0.7 1.04 0.02 '
               'L 0.94 0.02 C 0.93 -0.3 0.84 -0.48 0.62 -0.56 C 0.3 -0.66 -0.05 -0.48 -0.4 -0.66 '
               'C -0.66 -0.52 -0.88 -0.4 -0.92 0.02 Z',
               'M -1.03 0.02 C -1.14 -0.55 -0.8 -1.14 -0.05 -1.15 C 0.75 -1.16 1.14 -0.7 1.04 0.02 '
               'L 0.94 0.02 C 0.93 -0.3 0.84 -0.48 0.62 -0.56 C 0.3 -0.66 -0.05 -0.48 -0.4 -0.66 '
               'C -0.66 -0.52 -0.88 -0.4 -0.92 0.02 Z',
               strands=['M -0.4 -0.66 Q -0.38 -0.9 -0.28 -1.08', 'M 0.05 -0.98 Q 0.45 -0.96 0.7 -0.72'])
    return f


def cosmo():
    # male: glasses, brown eyes, smiling, bald
    f = Face('-27.15 -36.0 56.7 82.35', 1.2, -2.3, 22, 33)
    skin = SKIN['deep']
    draw_neck(f, skin, '#2a9d8f', collar='shirt', width=0.45, bottom=44.8)
    draw_ears(f, skin, v=0.05, size=0.85)
    draw_head(f, skin, jaw=0.52, ym=-0.2, side=0.5, crown=0.6)
    draw_shine(f, -0.3, -0.72, 0.26, 0.1)
    draw_eyes(f, 'brown', ex=0.4, ev=0.05, size=1.2)
    draw_brows(f, '#24160f', ex=0.4, bv=-0.28)
    draw_nose(f, skin, 'long', nv=0.33)
    draw_mouth(f, 'grin', mv=0.58, mw=0.34, depth=0.2)
    draw_glasses(f, '#1b1614', 'round', ex=0.4, ev=0.05, rx=0.32, ry=0.22)
    return f


def wanda():
    # female: glasses, red hair, smiling, hat
    f = Face('-32.5 -36.3 66.0 80.45', 0.5, 5, 24, 27)
    skin = SKIN['brown']
    start, arc = scallop_ellipse(0, 0.0, 1.27, 0.72, 140, 400, 14, 1.12)
    hair_shape(f, 'red', 'M %.4f %.4f %s L 0.75 0.6 L -0.75 0.6 Z' % (start[0], start[1], arc))
    draw_neck(f, skin, '#f7c948', collar='vee')
    draw_head(f, skin, jaw=0.45, side=0.5)
    draw_blush(f)
    draw_eyes(f, 'green', female=True)
    draw_brows(f, '#3a1a0c', male=False, bv=-0.38)
    draw_nose(f, skin, 'small', nv=0.3)
    draw_mouth(f, 'grin', mv=0.58, mw=0.28, female=True, depth=0.2)
    pts = [(0.98, 0.3), (0.95, 0.0), (0.85, -0.3), (0.6, -0.5), (0.3, -0.56), (0.0, -0.52), (-0.3, -0.56),
           (-0.6, -0.5), (-0.85, -0.3), (-0.95, 0.0), (-0.98, 0.3)]
    edge = 'M %s %s ' % pts[0] + bumpy(pts, 0.35)
    front_hair(f, 'red', 'M -1.06 0.3 C -1.18 -0.6 -0.7 -1.1 0 -1.1 C 0.7 -1.1 1.18 -0.6 1.06 0.3 L 0.98 0.3 '
               + bumpy(pts, 0.35) + ' Z', edge)
    draw_glasses(f, '#c2185b', 'cat', rx=0.27, ry=0.2)
    # beret, worn tilted
    beret = f.radial([(0, '#4f8fe0'), (1, '#1f4f9a')], cx=0.4, cy=0.35, r=0.7)
    f.path('M -1.08 -0.58 C -1.3 -0.95 -0.7 -1.38 0.15 -1.36 C 0.95 -1.34 1.4 -1.05 1.18 -0.7 '
           'C 1.05 -0.52 0.7 -0.6 0.3 -0.66 C -0.2 -0.72 -0.7 -0.5 -1.08 -0.58 Z', fill=beret)
    f.path('M -0.98 -0.6 C -0.6 -0.68 -0.2 -0.8 0.3 -0.74 C 0.7 -0.7 1.0 -0.62 1.12 -0.72',
           stroke='#173d78', width=2.2)
    f.path('M 0.12 -1.36 Q 0.11 -1.42 0.18 -1.46', width=2.2)
    return f


def hugo():
    # male: freckles, beard, bald; not smiling
    f = Face('-35.85 -41.05 68.7 86.6', -1.5, -7, 27, 33)
    skin = SKIN['rosy']
    draw_neck(f, skin, '#6b8e23', collar='crew', width=0.42, bottom=42.8)
    draw_ears(f, skin, v=0.0, size=0.85)
    draw_head(f, skin, jaw=0.72, ym=-0.1, side=0.6, crown=0.62)
    draw_shine(f, -0.32, -0.74, 0.25, 0.1)
    draw_freckles(f, v=0.0)
    draw_beard(f, 'grey', inner_v=0.76, side_v=-0.05, bottom=1.24)
    draw_eyes(f, 'green', ex=0.37, ev=0.0)
    draw_brows(f, '#8d8d88', ex=0.37, bv=-0.22, mood='flat')
    draw_nose(f, skin, 'round', nv=0.3)
    draw_mouth(f, 'flat', mv=0.58, mw=0.24)
    return f


def greta():
    # female: blonde hair, hat, smiling, blue eyes
    f = Face('-39.6 -37.95 80.4 84.05', 0.6, 5, 24, 28)
    skin = SKIN['porcelain']
    hair_shape(f, 'blonde', 'M -0.9 -0.7 C -1.35 -0.5 -1.42 0.4 -1.32 1.05 Q -1.18 1.16 -1.04 1.03 '
               'Q -0.92 1.14 -0.8 0.98 L 0.8 0.98 Q 0.92 1.14 1.04 1.03 Q 1.18 1.16 1.32 1.05 '
               'C 1.42 0.4 1.35 -0.5 0.9 -0.7 Z',
               strands=['M -1.2 -0.1 Q -1.28 0.4 -1.18 0.9', 'M 1.2 -0.1 Q 1.28 0.4 1.18 0.9'])
    draw_neck(f, skin, '#7e57c2', collar='vee')
    draw_head(f, skin, jaw=0.45, side=0.5)
    draw_blush(f)
    draw_eyes(f, 'blue', female=True)
    draw_brows(f, '#b8862a', male=False)
    draw_nose(f, skin, 'button', nv=0.3)
    draw_mouth(f, 'grin', mv=0.58, mw=0.28, female=True, depth=0.2)
    d = ('M -1.05 0.55 C -1.15 0.1 -1.05 -0.4 -0.8 -0.6 L 0.8 -0.6 C 1.05 -0.4 1.15 0.1 1.05 0.55 '
         'C 0.98 0.4 0.92 0.2 0.9 0.0 C 0.85 -0.25 0.6 -0.36 0.35 -0.42 Q 0.18 -0.3 0 -0.42 '
         'Q -0.2 -0.3 -0.4 -0.42 C -0.65 -0.36 -0.85 -0.25 -0.9 0.0 C -0.92 0.2 -0.98 0.4 -1.05 0.55 Z')
    hair_shape(f, 'blonde', d, strands=['M 0.95 0.0 Q 1.02 0.25 1.0 0.45', 'M -0.95 0.0 Q -1.02 0.25 -1.0 0.45'])
    # sun hat: brim, crown, ribbon, flower
    hat = f.linear([(0, '#f07aa8'), (1, '#c73a76')])
    f.path('M -1.62 -0.42 C -1.58 -0.76 -0.9 -0.88 0 -0.88 C 0.9 -0.88 1.58 -0.76 1.62 -0.42 '
           'C 1.38 -0.3 0.9 -0.5 0 -0.5 C -0.9 -0.5 -1.38 -0.3 -1.62 -0.42 Z', fill=hat)
    f.path('M -0.78 -0.68 C -0.82 -1.28 -0.45 -1.48 0 -1.48 C 0.45 -1.48 0.82 -1.28 0.78 -0.68 '
           'Q 0 -0.58 -0.78 -0.68 Z', fill=f.linear([(0, '#f58bb5'), (1, '#d04680')]))
    f.path('M -0.8 -0.84 Q 0 -0.74 0.8 -0.84 L 0.78 -0.68 Q 0 -0.58 -0.78 -0.68 Z', fill='#ffffff')
    fx, fv = 0.5, -0.8
    for i in range(5):
        t = math.radians(i * 72 - 90)
        f.el('circle', cx=float(f.X(fx) + 2.6 * math.cos(t)), cy=float(f.Y(fv) + 2.6 * math.sin(t)), r=2.1,
             fill='#fff35c', stroke=INK, stroke_width=0.7)
    f.el('circle', cx=float(f.X(fx)), cy=float(f.Y(fv)), r=1.6, fill='#ff8a00', stroke=INK, stroke_width=0.7)
    return f


def nadia():
    # female: freckles, red hair, smiling, earrings, brown eyes
    f = Face('-41.75 -39.45 84.5 78.8', 0.5, -1, 24, 27)
    skin = SKIN['peach']
    start, arc = scallop_ellipse(0, -0.2, 1.6, 1.1, 0, 360, 22, 1.1)
    hair_shape(f, 'red', 'M %.4f %.4f %s Z' % (start[0], start[1], arc),
               strands=['M -1.3 -0.6 Q -1.45 -0.3 -1.3 0.0', 'M 1.3 -0.6 Q 1.45 -0.3 1.3 0.0',
                        'M -0.8 -1.05 Q -0.5 -1.2 -0.2 -1.15', 'M 0.3 -1.15 Q 0.6 -1.2 0.9 -1.0',
                        'M -1.2 0.3 Q -1.35 0.5 -1.15 0.7', 'M 1.2 0.3 Q 1.35 0.5 1.15 0.7'])
    draw_neck(f, skin, '#26a69a', collar='crew', bottom=36.8)
    draw_ears(f, skin, v=0.05, size=0.85)
    draw_head(f, skin, jaw=0.48, side=0.5)
    draw_freckles(f, v=0.02)
    draw_eyes(f, 'brown', ev=0.04, female=True)
    draw_brows(f, '#8a2e0c', male=False, bv=-0.2)
    draw_nose(f, skin, 'button', nv=0.32)
    draw_mouth(f, 'grin', mv=0.6, mw=0.28, female=True, depth=0.2)
    pts = [(0.98, -0.05), (0.85, -0.4), (0.55, -0.58), (0.2, -0.6), (-0.2, -0.6), (-0.55, -0.58),
           (-0.85, -0.4), (-0.98, -0.05)]
    front_hair(f, 'red', 'M -1.0 -0.05 C -1.1 -0.7 -0.6 -1.08 0 -1.08 C 0.6 -1.08 1.1 -0.7 1.0 -0.05 '
               'L 0.98 -0.05 ' + bumpy(pts, 0.4) + ' Z', 'M %s %s ' % pts[0] + bumpy(pts, 0.4))
    draw_hoops(f, v=0.05, size=0.85, r=0.2)
    return f


def vernon():
    # male: freckles, blonde hair, brown eyes; not smiling
    f = Face('-35.3 -43.2 71.65 86.35', 0.5, 0.5, 28, 30)
    skin = SKIN['warm']
    draw_neck(f, skin, '#3949ab', collar='shirt')
    draw_ears(f, skin, size=0.9)
    draw_head(f, skin, jaw=0.74, side=0.62)
    draw_freckles(f)
    draw_eyes(f, 'brown')
    draw_brows(f, '#b8862a', mood='flat')
    draw_nose(f, skin, 'long', nv=0.32)
    draw_mouth(f, 'flat', mv=0.6, mw=0.25)
    d = ('M -1.03 0.0 C -1.12 -0.5 -1.0 -0.95 -0.6 -1.1 C -0.5 -1.4 0.1 -1.5 0.55 -1.38 '
         'C 0.85 -1.3 0.92 -1.1 0.8 -0.98 C 1.1 -0.75 1.12 -0.35 1.03 0.0 L 0.93 0.0 '
         'C 0.92 -0.3 0.82 -0.5 0.6 -0.58 C 0.3 -0.66 0.0 -0.6 -0.3 -0.62 C -0.6 -0.6 -0.85 -0.45 -0.9 0.0 Z')
    hair_shape(f, 'blonde', d, strands=['M -0.4 -1.05 Q 0 -1.35 0.5 -1.28', 'M -0.2 -0.8 Q 0.2 -1.05 0.7 -0.95',
                                        'M -0.75 -0.6 Q -0.6 -0.9 -0.3 -1.0'])
    return f


def rupert():
    # male: hat, dark hair, earrings; not smiling
    f = Face('-34.9 -37.45 62.8 86.65', -3.5, 4.5, 23, 29)
    skin = SKIN['tan']
    hair_shape(f, 'dark', 'M -1.08 -0.62 C -1.2 -0.2 -1.2 0.3 -1.05 0.48 L 1.05 0.48 C 1.2 0.3 1.2 -0.2 1.08 -0.62 Z')
    draw_neck(f, skin, '#37474f', collar='crew')
    draw_ears(f, skin, size=0.9)
    draw_head(f, skin, jaw=0.7, side=0.6)
    draw_eyes(f, 'green', ev=0.04)
    draw_brows(f, HAIR['dark'][0], bv=-0.2, mood='flat', tilt=0.03)
    draw_nose(f, skin, 'long', nv=0.33)
    draw_mouth(f, 'flat', mv=0.6, mw=0.24)
    hair_shape(f, 'dark', 'M -1.04 0.1 C -1.1 -0.3 -1.05 -0.6 -0.95 -0.72 L 0.95 -0.72 C 1.05 -0.6 1.1 -0.3 1.04 0.1 '
               'L 0.93 0.1 C 0.92 -0.2 0.82 -0.42 0.6 -0.48 Q 0.3 -0.4 0.1 -0.5 Q -0.2 -0.4 -0.45 -0.5 '
               'C -0.75 -0.45 -0.9 -0.25 -0.92 0.1 Z')
    # fedora
    felt = f.linear([(0, '#cfa56c'), (1, '#9c7443')])
    f.path('M -0.74 -0.66 C -0.78 -1.05 -0.66 -1.4 -0.3 -1.42 Q 0 -1.28 0.3 -1.42 C 0.66 -1.4 0.78 -1.05 0.74 -0.66 Z',
           fill=felt)
    f.path('M -0.76 -0.88 Q 0 -0.82 0.76 -0.88 L 0.74 -0.66 Q 0 -0.62 -0.74 -0.66 Z', fill='#4a2f1b')
    f.path('M -1.32 -0.8 Q -1.26 -0.52 -0.8 -0.5 L 0.8 -0.5 Q 1.26 -0.52 1.32 -0.8 Q 1.08 -0.66 0.75 -0.68 '
           'L -0.75 -0.68 Q -1.08 -0.66 -1.32 -0.8 Z', fill=felt)
    f.path('M -0.1 -1.3 Q 0 -1.05 0.05 -0.9', stroke='#8a6538', width=1.0)
    draw_hoops(f, size=0.9, r=0.15)
    return f


def yusuf():
    # male: earrings, smiling, hat, brown eyes; grey hair under the cap
    f = Face('-32.35 -37.35 64.1 86.95', -0.3, 4.6, 24, 29)
    skin = SKIN['olive']
    side = [(1.0, -0.6), (1.17, -0.48), (1.24, -0.24), (1.23, 0.02), (1.18, 0.26), (1.04, 0.5)]
    hair_shape(f, 'grey', 'M 1.0 -0.6 ' + bumpy(side, 0.28) + ' L -1.06 0.5 '
               + bumpy([(-u, v) for u, v in reversed(side)], 0.28) + ' Z',
               strands=['M -1.14 -0.3 Q -1.2 0.0 -1.12 0.3', 'M 1.14 -0.3 Q 1.2 0.0 1.12 0.3'])
    draw_neck(f, skin, '#ffb300', collar='shirt')
    draw_ears(f, skin, v=0.06, size=0.9)
    draw_head(f, skin, jaw=0.62, side=0.56)
    draw_blush(f)
    draw_eyes(f, 'brown', ev=0.08)
    draw_brows(f, '#9a9a96', bv=-0.16)
    draw_nose(f, skin, 'round', nv=0.36)
    draw_mouth(f, 'grin', mv=0.64, mw=0.3, depth=0.2)
    for m in (False, True):
        f.path('M -1.04 0.2 C -1.1 -0.2 -1.06 -0.45 -0.98 -0.55 L -0.7 -0.55 Q -0.78 -0.42 -0.72 -0.36 '
               'Q -0.86 -0.3 -0.82 -0.16 Q -0.92 -0.06 -0.86 0.04 Q -0.94 0.12 -0.9 0.2 Z',
               fill=hair_fill(f, 'grey'), mirror=m)
    # baseball cap
    cap = f.linear([(0, '#ee5a4f'), (1, '#b8281f')])
    f.path('M -1.06 -0.42 C -1.12 -1.05 -0.6 -1.38 0 -1.38 C 0.6 -1.38 1.12 -1.05 1.06 -0.42 Q 0 -0.62 -1.06 -0.42 Z',
           fill=cap)
    f.path('M 0 -1.38 Q -0.04 -1.0 0 -0.56', stroke='#8e1d16', width=FINE)
    for m in (False, True):
        f.path('M -0.5 -1.28 Q -0.66 -0.95 -0.62 -0.54', stroke='#8e1d16', width=FINE, mirror=m)
    f.path('M -1.0 -0.5 Q 0 -0.7 1.0 -0.5 C 1.1 -0.34 0.7 -0.26 0 -0.26 C -0.7 -0.26 -1.1 -0.34 -1.0 -0.5 Z',
           fill=f.linear([(0, '#c8322a'), (1, '#8e1d16')]))
    f.ellipse(0, -1.38, 2.0, 1.3, '#b8281f', stroke=INK, width=FINE)
    draw_studs(f, v=0.06, size=0.9)
    return f


def edith():
    # female: red hair, glasses; not smiling
    f = Face('-40.8 -41.0 75.85 75.95', -2.9, -6.1, 25, 28)
    skin = SKIN['porcelain']
    hair_shape(f, 'red', 'M -1.42 0.64 C -1.52 -0.5 -1.0 -1.22 0 -1.22 C 1.0 -1.22 1.52 -0.5 1.42 0.64 '
               'Q 1.22 0.74 1.0 0.64 L -1.0 0.64 Q -1.22 0.74 -1.42 0.64 Z')
    draw_neck(f, skin, '#2e7d32', collar='vee')
    draw_head(f, skin, jaw=0.5, side=0.52)
    draw_eyes(f, 'green', female=True)
    draw_brows(f, '#8a2e0c', male=False, mood='flat', bv=-0.3)
    draw_nose(f, skin, 'small', nv=0.3)
    draw_mouth(f, 'flat', mv=0.58, mw=0.22, female=True, lips='#c0505a')
    hair_shape(f, 'red', 'M -1.22 0.62 C -1.3 -0.3 -0.95 -1.12 0 -1.12 C 0.95 -1.12 1.3 -0.3 1.22 0.62 '
               'Q 1.07 0.68 0.94 0.62 C 0.92 0.2 0.9 -0.1 0.82 -0.38 L -0.82 -0.38 '
               'C -0.9 -0.1 -0.92 0.2 -0.94 0.62 Q -1.07 0.68 -1.22 0.62 Z',
               strands=['M -0.5 -0.4 L -0.55 -0.75', 'M 0 -0.4 L 0 -0.8', 'M 0.5 -0.4 L 0.55 -0.75',
                        'M -1.1 0.0 Q -1.15 0.3 -1.08 0.55', 'M 1.1 0.0 Q 1.15 0.3 1.08 0.55'])
    draw_glasses(f, '#5b3a1e', 'square', rx=0.3, ry=0.22, temples=False)
    return f


def clive():
    # male: moustache, bald, glasses, smiling
    f = Face('-34.55 -28.7 60.15 71.55', -4.5, -1, 23, 27)
    skin = SKIN['peach']
    draw_neck(f, skin, '#90a4ae', collar='shirt')
    draw_ears(f, skin, size=0.9)
    draw_head(f, skin, jaw=0.6, ym=-0.12, side=0.55, crown=0.6)
    draw_shine(f)
    draw_blush(f)
    draw_eyes(f, 'green', ev=0.02)
    draw_brows(f, '#9a9a96', bv=-0.24)
    draw_nose(f, skin, 'round', nv=0.3)
    draw_mouth(f, 'grin', mv=0.66, mw=0.28, depth=0.2)
    draw_moustache(f, 'grey', 'handlebar', v=0.42)
    draw_glasses(f, '#8b1e1e', 'round', rx=0.28, ry=0.22)
    return f


def lionel():
    # male: blonde hair, blue eyes, earrings, smiling, pony tail
    f = Face('-42.9 -28.75 81.8 75.35', 3, 2.7, 26, 27.5)
    skin = SKIN['tan']
    hair_shape(f, 'blonde', 'M -0.7 -0.82 C -1.2 -0.92 -1.52 -0.62 -1.64 -0.2 C -1.74 0.15 -1.7 0.5 -1.56 0.74 '
               'C -1.52 0.5 -1.42 0.3 -1.34 0.15 C -1.32 0.4 -1.26 0.56 -1.18 0.64 '
               'C -1.22 0.3 -1.12 -0.1 -0.9 -0.35 Z',
               strands=['M -1.2 -0.6 Q -1.5 -0.4 -1.55 0.2', 'M -1.1 -0.45 Q -1.3 -0.2 -1.3 0.1'])
    hair_tie(f, -0.98, -0.78, -1.14, -0.42, '#1e5bb8')
    draw_neck(f, skin, '#ef6c00', collar='shirt')
    draw_ears(f, skin, size=0.9)
    draw_head(f, skin, jaw=0.72, side=0.6)
    draw_blush(f)
    draw_eyes(f, 'blue')
    draw_brows(f, '#94620f')
    draw_nose(f, skin, 'small', nv=0.3)
    draw_mouth(f, 'grin', mv=0.58, mw=0.3, depth=0.22)
    hair_shape(f, 'blonde', 'M -1.03 0.0 C -1.12 -0.6 -0.75 -1.12 0 -1.12 C 0.75 -1.12 1.12 -0.6 1.03 0.0 '
               'L 0.93 0.0 C 0.92 -0.3 0.8 -0.5 0.55 -0.58 Q 0 -0.72 -0.55 -0.58 C -0.8 -0.5 -0.92 -0.3 -0.93 0.0 Z',
               strands=['M -0.3 -0.68 Q -0.5 -0.9 -0.75 -0.9', 'M 0.2 -0.68 Q 0.1 -0.95 -0.2 -1.05',
                        'M 0.6 -0.55 Q 0.6 -0.9 0.3 -1.05'])
    draw_hoops(f, size=0.9, r=0.13)
    return f


def ingrid():
    # female: dark hair, glasses, freckles, smiling, pony tail
    f = Face('-39.85 -27.7 89.2 77.25', -4, 4.4, 27, 28)
    skin = SKIN['porcelain']
    hair_shape(f, 'dark', 'M 0.55 -0.98 C 0.95 -1.22 1.5 -1.16 1.8 -0.8 C 2.0 -0.5 1.95 0.0 1.8 0.35 '
               'C 1.75 0.05 1.65 -0.2 1.5 -0.3 C 1.55 -0.05 1.5 0.25 1.35 0.45 C 1.4 0.1 1.3 -0.3 1.05 -0.55 Z',
               strands=['M 1.1 -1.05 Q 1.6 -0.95 1.78 -0.4', 'M 1.15 -0.8 Q 1.45 -0.6 1.5 -0.3'],
               strand_colour=HAIR['dark'][2])
    hair_tie(f, 0.88, -1.0, 0.98, -0.7, '#ff4f9a')
    draw_neck(f, skin, '#1e88e5', collar='crew')
    draw_ears(f, skin, size=0.85)
    draw_head(f, skin, jaw=0.5, side=0.52)
    draw_freckles(f, v=0.08)
    draw_eyes(f, 'green', female=True)
    draw_brows(f, HAIR['dark'][0], male=False)
    draw_nose(f, skin, 'button', nv=0.3)
    draw_mouth(f, 'grin', mv=0.58, mw=0.28, female=True, depth=0.2)
    hair_shape(f, 'dark', 'M -1.03 0.05 C -1.12 -0.6 -0.75 -1.12 0 -1.12 C 0.75 -1.12 1.12 -0.6 1.03 0.05 '
               'L 0.93 0.05 C 0.92 -0.25 0.84 -0.45 0.65 -0.55 C 0.3 -0.72 -0.2 -0.55 -0.6 -0.35 '
               'C -0.8 -0.3 -0.9 -0.15 -0.93 0.05 Z',
               strands=['M 0.5 -0.62 Q 0.2 -0.9 -0.3 -0.95', 'M 0.0 -0.58 Q -0.4 -0.7 -0.7 -0.55'],
               strand_colour=HAIR['dark'][2])
    draw_glasses(f, '#d9352b', 'square', rx=0.28, ry=0.2)
    return f


def jasper():
    # male: dark hair, beard, smiling
    f = Face('-42.85 -31.1 76.5 80.2', -4.6, 8.6, 27, 28)
    skin = SKIN['umber']
    start, arc = scallop_ellipse(0, -0.42, 1.33, 0.9, 0, 360, 20, 1.1)
    hair_shape(f, 'dark', 'M %.4f %.4f %s Z' % (start[0], start[1], arc))
    draw_neck(f, skin, '#fdd835', collar='shirt')
    draw_ears(f, skin, v=0.06, size=0.85)
    draw_head(f, skin, jaw=0.7, side=0.6)
    draw_beard(f, 'dark', inner_v=0.86, side_v=-0.08, bottom=1.22)
    draw_eyes(f, 'green', ev=0.06)
    draw_brows(f, '#120b08', bv=-0.18)
    draw_nose(f, skin, 'round', nv=0.34)
    draw_mouth(f, 'grin', mv=0.58, mw=0.3, depth=0.2)
    f.path('M -0.98 -0.05 C -1.1 -0.8 -0.6 -1.1 0 -1.1 C 0.6 -1.1 1.1 -0.8 0.98 -0.05 '
           'C 0.95 -0.35 0.75 -0.55 0.45 -0.6 Q 0 -0.66 -0.45 -0.6 C -0.75 -0.55 -0.95 -0.35 -0.98 -0.05 Z',
           fill=hair_fill(f, 'dark'), stroke=None)
    f.path('M -0.98 -0.05 C -0.95 -0.35 -0.75 -0.55 -0.45 -0.6 Q 0 -0.66 0.45 -0.6 C 0.75 -0.55 0.95 -0.35 0.98 -0.05')
    for (u, v) in ((-0.9, -0.9), (-0.4, -1.05), (0.2, -1.0), (0.7, -0.85), (-1.15, -0.5), (1.1, -0.5),
                   (-0.1, -0.8), (0.5, -1.15), (-0.7, -1.15)):
        f.path('M {a} {va} Q {b} {vb} {c} {vc}'.format(a=u - 0.06, va=v + 0.03, b=u, vb=v - 0.05, c=u + 0.06,
                                                      vc=v + 0.03), stroke=HAIR['dark'][2], width=0.9)
    return f


def fiona():
    # female: blonde hair, blue eyes, earrings; not smiling
    f = Face('-35.85 -28.3 72.2 77.55', 0.25, 3.2, 24, 28)
    skin = SKIN['warm']
    draw_neck(f, skin, '#ec407a', collar='vee', shoulders=1.12, bottom=45.8)
    hair_shape(f, 'blonde', 'M 0 -1.1 C -0.8 -1.1 -1.42 -0.7 -1.46 0.2 C -1.48 0.5 -1.46 0.8 -1.44 1.0 C -1.42 1.25 -1.36 1.42 -1.2 1.5 '
               'Q -1.12 1.4 -1.02 1.48 Q -0.9 1.36 -0.8 1.42 C -0.68 1.2 -0.6 0.95 -0.55 0.7 '
               'L 0.55 0.7 C 0.6 0.95 0.68 1.2 0.8 1.42 Q 0.9 1.36 1.02 1.48 Q 1.12 1.4 1.2 1.5 '
               'C 1.36 1.42 1.42 1.25 1.44 1.0 C 1.46 0.8 1.48 0.5 1.46 0.2 C 1.42 -0.7 0.8 -1.1 0 -1.1 Z',
               strands=['M -1.22 0.0 Q -1.3 0.7 -1.16 1.35', 'M 1.22 0.0 Q 1.3 0.7 1.16 1.35',
                        'M -0.98 0.6 Q -0.98 1.0 -0.9 1.3', 'M 0.98 0.6 Q 0.98 1.0 0.9 1.3'])
    draw_ears(f, skin, size=0.85)
    draw_head(f, skin, jaw=0.45, side=0.5)
    draw_eyes(f, 'blue', female=True)
    draw_brows(f, '#b8862a', male=False, mood='flat')
    draw_nose(f, skin, 'small', nv=0.3)
    draw_mouth(f, 'flat', mv=0.58, mw=0.22, female=True, lips='#d0506a')
    hair_shape(f, 'blonde', 'M -1.04 0.05 C -1.12 -0.65 -0.7 -1.1 0 -1.1 C 0.7 -1.1 1.12 -0.65 1.04 0.05 '
               'L 0.94 0.02 C 0.9 -0.3 0.6 -0.55 0.04 -0.74 L -0.04 -0.74 C -0.6 -0.55 -0.9 -0.3 -0.94 0.02 Z',
               strands=['M 0.0 -0.74 L 0.0 -1.06', 'M 0.3 -0.75 Q 0.7 -0.7 0.9 -0.3',
                        'M -0.3 -0.75 Q -0.7 -0.7 -0.9 -0.3'])
    draw_drops(f, size=0.85, gem='#d23f6e', length=1.15)
    return f


def mei_ling():
    # female: dark hair, earrings, smiling, pony tail
    f = Face('-46.2 -28.8 74.3 85.6', -8, 3.3, 25, 28)
    skin = SKIN['peach']
    hair_shape(f, 'dark', 'M -0.85 -0.82 C -1.28 -0.86 -1.5 -0.5 -1.47 0.0 C -1.45 0.5 -1.5 0.95 -1.45 1.35 '
               'C -1.42 1.55 -1.36 1.66 -1.26 1.74 C -1.3 1.62 -1.29 1.55 -1.25 1.46 '
               'C -1.2 1.2 -1.15 0.7 -1.14 0.25 C -1.13 -0.1 -1.04 -0.32 -0.9 -0.38 Z',
               strands=['M -1.3 -0.3 Q -1.34 0.6 -1.36 1.5', 'M -1.22 0.1 Q -1.25 0.8 -1.3 1.3'],
               strand_colour=HAIR['dark'][2])
    hair_tie(f, -1.0, -0.7, -1.2, -0.46, '#ffd23f')
    draw_neck(f, skin, '#c62828', collar='crew', bottom=41.8, shoulders=1.0)
    draw_ears(f, skin, size=0.85)
    draw_head(f, skin, jaw=0.5, side=0.52)
    draw_blush(f)
    draw_eyes(f, 'green', female=True)
    draw_brows(f, HAIR['dark'][0], male=False, bv=-0.22)
    draw_nose(f, skin, 'small', nv=0.3)
    draw_mouth(f, 'grin', mv=0.58, mw=0.28, female=True, depth=0.2)
    hair_shape(f, 'dark', 'M -1.04 0.05 C -1.12 -0.65 -0.7 -1.12 0 -1.12 C 0.7 -1.12 1.12 -0.65 1.04 0.05 '
               'L 0.94 0.05 C 0.92 -0.2 0.86 -0.35 0.8 -0.4 L -0.8 -0.4 C -0.86 -0.35 -0.92 -0.2 -0.94 0.05 Z',
               strands=['M -0.4 -0.42 L -0.42 -0.8', 'M 0.1 -0.42 L 0.1 -0.85', 'M 0.55 -0.42 L 0.58 -0.78'],
               strand_colour=HAIR['dark'][2])
    draw_drops(f, size=0.85, gem='#e53935', length=0.8)
    return f


SUSPECTS = [milo, cosmo, wanda, hugo, greta, nadia, vernon, rupert,
            yusuf, edith, clive, lionel, ingrid, jasper, fiona, mei_ling]


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    for k, make in enumerate(SUSPECTS, start=1):
        path = os.path.join(OUT_DIR, 'face%02d.svg' % k)
        with open(path, 'w', encoding='utf-8', newline='\n') as out:
            out.write(make().svg())


if __name__ == '__main__':
    main()
