// Selection highlight: texture times colour, lifted halfway towards white
// where the image is drawn.
uniform sampler2D uTex;

varying vec2 vTc;
varying vec4 vColor;

void main()
{
    vec4 c = texture2D(uTex, vTc) * vColor;
    gl_FragColor = vec4(c.rgb + (vec3(1.0) - c.rgb) * 0.5, c.a);
}
