// Movie frame in grey: the luma alone.
uniform sampler2D uTex;

varying vec2 vTc;
varying vec4 vColor;

void main()
{
    float y = clamp(1.1643 * (texture2D(uTex, vTc).r - 0.0625), 0.0, 1.0);
    gl_FragColor = vec4(y, y, y, 1.0) * vColor;
}
