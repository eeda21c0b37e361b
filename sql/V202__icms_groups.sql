-- ICMS groups (named sets of per-state ICMS rules) and the reference tables a rule is keyed by:
-- destination states, operation natures (CFOP) and the states of the country.

CREATE TABLE kavro_fis.regiao_uf (
    codigo_regiao_uf varchar(2) NOT NULL,
    descricao        varchar(60) NOT NULL,
    CONSTRAINT regiao_uf_pk PRIMARY KEY (codigo_regiao_uf)
);

CREATE TABLE kavro_mat.estado (
    uf   varchar(2) NOT NULL,
    nome varchar(60) NOT NULL,
    CONSTRAINT estado_pk PRIMARY KEY (uf),
    CONSTRAINT estado_uf_maiuscula CHECK (uf = upper(uf))
);

-- Operation nature: the CFOP written as a decimal number (5.101), its name, direction ("E" entry,
-- "S" exit) and kind ("DE" inside the state, ...).
CREATE TABLE kavro_mat.natureza_operacao (
    codigo_natureza_operacao numeric(6, 3) NOT NULL,
    nome                     varchar(200) NOT NULL,
    operacao                 varchar(1),
    tipo_natureza            varchar(2),
    CONSTRAINT natureza_operacao_pk PRIMARY KEY (codigo_natureza_operacao),
    CONSTRAINT natureza_operacao_operacao_ck CHECK (operacao IN ('E', 'S'))
);

-- ICMS group: the database assigns the key; users see and type the code.
CREATE SEQUENCE kavro_ven.sq_grupo_icms;
CREATE TABLE kavro_ven.grupo_icms (
    sequencial_grupo_icms integer NOT NULL DEFAULT nextval('kavro_ven.sq_grupo_icms'),
    codigo_grupo_icms     integer NOT NULL,
    descricao             varchar(100) NOT NULL,
    CONSTRAINT grupo_icms_pk PRIMARY KEY (sequencial_grupo_icms),
    -- Materials, products and families find their group by this code.
    CONSTRAINT grupo_icms_codigo_uk UNIQUE (codigo_grupo_icms)
);
ALTER SEQUENCE kavro_ven.sq_grupo_icms OWNED BY kavro_ven.grupo_icms.sequencial_grupo_icms;

CREATE VIEW kavro_ven.v_grupo_icms AS
    SELECT sequencial_grupo_icms, codigo_grupo_icms, descricao FROM kavro_ven.grupo_icms;
