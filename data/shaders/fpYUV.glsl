// Movie frame from one luminance texture: the luma plane on top (two thirds
// of the height), below it the U plane on the left half and the V plane on
// the right half, each at half resolution. Video-range BT.601 to RGB.
uniform sampler2D uTex;

varying vec2 vTc;
varying vec4 vColor;

void main()
{
    vec2 chroma = vec2(vTc.x * 0.5, 2.0 / 3.0 + vTc.y * 0.5);
    float y = 1.1643 * (texture2D(uTex, vTc).r - 0.0625);
    float u = texture2D(uTex, chroma).r - 0.5;
    float v = texture2D(uTex, chroma + vec2(0.5, 0.0)).r - 0.5;
    vec3 rgb = vec3(y + 1.5958 * v, y - 0.39173 * u - 0.8129 * v, y + 2.017 * u);
    gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), 1.0) * vColor;
}
