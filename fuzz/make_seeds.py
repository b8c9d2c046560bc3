#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: a few valid designs and requests
and small customisation files. Run from the repository root."""
import os
import struct


def design(freq=14.0, turns=19.0, wire=0.0020525272, diam=0.0508, length=0.1016, lead=0.0254, wall=0.003175,
           strands=0, dielectric=11, metal=4, shape=0, ftype=0, rods=4, radiation=0, by_diameter=0, metric=0, span=10):
    return struct.pack('<7fh9B', freq, turns, wire, diam, length, lead, wall, strands, dielectric, metal, shape,
                       ftype, rods, radiation, by_diameter, metric, span)


designs = {
    'default': design(),
    'litz': design(freq=1.0, strands=330, wire=0.00004),
    'magnet': design(strands=-2),
    'hexagon_tubes': design(shape=2, ftype=2, wall=0.006, dielectric=3, radiation=3, turns=12.5),
    'inner_rods': design(ftype=3, rods=6, wall=0.004),
    'per_length': design(turns=-748.0),
    'one_turn': design(turns=1.0),
    'not_inductive': design(freq=50.0),
}

texts = {
    'form': b'\x003,Teflon,2.1,0.0002,0.00015,3000\r\n16,"Nylon 6,6",3.4,0.02,0.012,100\n\n',
    'form_span': b'\x0016,Foam,0.5,0.001\n0.002,100\n17,Bad,1,1,1,1\n',
    'wire': b'\x0116,Gold,2.44e-8\n2,"Copper, plated",1.7e-8\n',
    'cal': b'\x021.1,0.9\n\n',
    'cal_sparse': b'\x021,,1.05,x,2,3,4\n',
}

def settings(image_length=0, header=b''):
    block = struct.pack('<5i2fi4B', 0x017002A0, 0, 0, 0, 0, 0.0, 0.0, image_length, 0, 0, 19, 0)
    return block + header


# The state-files target reads two bytes of design-file length first.
state_files = {
    'default': struct.pack('<H', 39) + design() + settings(),
    'picture_800x600': struct.pack('<H', 39) + design() + settings(480004, struct.pack('<2H', 801, 600) + b'\x05' * 64),
    'bad_length': struct.pack('<H', 39) + design(strands=330, wire=0.00004) + settings(-5),
    'short_design': struct.pack('<H', 38) + design()[:38] + settings(),
}

# The keys target: a field byte (its top bits pick diameter form and
# millimetres), then the keys; 0xFF starts an extended key.
keys = {
    'frequency': b'\x0012.5\r',
    'litz': b'\x02330/46\r',
    'inside': b'\x03I2\r',
    'mixed': b'\x041-3/4\r',
    'thick_gauge': b'\x0200\r2/0\r',
    'diameter_mm': b'\xc2/1.5\r',
    'backspace_escape': b'\x0512\x08\x1b3\r\xffH\xffP7\r',
}

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus')
for name, data in designs.items():
    with open(os.path.join(root, 'evaluate', name), 'wb') as f:
        f.write(data)
    with open(os.path.join(root, 'batch', name), 'wb') as f:
        f.write(data[:36])
for folder, table in (('state_files', state_files), ('keys', keys)):
    for name, data in table.items():
        with open(os.path.join(root, folder, name), 'wb') as f:
            f.write(data)
for name, data in texts.items():
    with open(os.path.join(root, 'customization', name), 'wb') as f:
        f.write(data)
