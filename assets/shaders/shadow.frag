// Depth only; a triangle reaching past its cascade's tile is cut off here.
in vec2 v_tile_ndc;

void main() {
    if (any(greaterThan(abs(v_tile_ndc), vec2(1.0)))) discard;
}
