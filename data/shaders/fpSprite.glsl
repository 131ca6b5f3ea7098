// Sprites: texture times colour, softened by a five-tap blur whose radius in
// texels is the blur amount (0 draws sharp).
uniform sampler2D uTex;
uniform vec2 uTcScale;
uniform float uSpriteBlurAmount;

varying vec2 vTc;
varying vec4 vColor;

void main()
{
    vec2 d = uTcScale * uSpriteBlurAmount;
    vec4 c = texture2D(uTex, vTc) * 0.4;
    c += texture2D(uTex, vTc + vec2(d.x, 0.0)) * 0.15;
    c += texture2D(uTex, vTc - vec2(d.x, 0.0)) * 0.15;
    c += texture2D(uTex, vTc + vec2(0.0, d.y)) * 0.15;
    c += texture2D(uTex, vTc - vec2(0.0, d.y)) * 0.15;
    gl_FragColor = c * vColor;
}
