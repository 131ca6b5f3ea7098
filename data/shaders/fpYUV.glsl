// Movie frame: luma in the first texture's red channel, chroma (U in red,
// V in green) in the second; video-range BT.601 to RGB.
uniform sampler2D uTex;
uniform sampler2D uTex2;

varying vec2 vTc;
varying vec4 vColor;

void main()
{
    float y = 1.1643 * (texture2D(uTex, vTc).r - 0.0625);
    vec2 uv = texture2D(uTex2, vTc).rg - vec2(0.5);
    vec3 rgb = vec3(y + 1.5958 * uv.y, y - 0.39173 * uv.x - 0.8129 * uv.y, y + 2.017 * uv.x);
    gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), 1.0) * vColor;
}
