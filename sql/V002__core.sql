-- Core objects: configuration, hand-over, value lists, companies, user context and restrictions.

CREATE TABLE kavro.config_kavro (
    ativa_cad_produto_suprimento integer,
    obrigatorio_ncm              integer,
    validar_ean_produto          integer,
    produto_principal_tab_preco  integer,
    utiliza_grupo_contas         integer,
    plano_contas_unificado       integer,
    utiliza_credito_presumido    integer,
    utiliza_icms_st_antecipado   integer,
    utiliza_fundersul            integer,
    codigo_pais_empresa          integer,
    url_base_webservice_fiscal   varchar(500)
);

-- Connection parameters written by the host before it calls DBSync; consumed (deleted) by the module.
-- The rows carry a password: each login sees and deletes only the rows it wrote.
CREATE TABLE kavro.kavro_session (
    name    varchar(200),
    c_value varchar(4000),
    n_value numeric,
    usuario name NOT NULL DEFAULT session_user
);
ALTER TABLE kavro.kavro_session ENABLE ROW LEVEL SECURITY;
CREATE POLICY kavro_session_own_rows ON kavro.kavro_session
    USING (usuario = session_user) WITH CHECK (usuario = session_user);
GRANT SELECT, INSERT, DELETE ON kavro.kavro_session TO PUBLIC;

CREATE TABLE kavro.clausula_in (
    chave     integer NOT NULL,
    numero    numeric,
    data      timestamp(0),
    caracter  varchar(4000)
);
CREATE INDEX clausula_in_chave ON kavro.clausula_in (chave);

CREATE TABLE kavro_fis.empresa (
    codigo_empresa  integer PRIMARY KEY,
    razao_social    varchar(120) NOT NULL,
    nome_fantasia   varchar(120),
    cnpj            varchar(14),
    logotipo        bytea,
    ramo_atividade  varchar(10),
    codigo_pais     integer DEFAULT 1058,
    uf              varchar(2)
);

CREATE TABLE kavro_fis.filial (
    codigo_empresa        integer NOT NULL REFERENCES kavro_fis.empresa,
    codigo_empresa_filial integer NOT NULL REFERENCES kavro_fis.empresa,
    PRIMARY KEY (codigo_empresa, codigo_empresa_filial)
);

-- Companies each database user may work with; kavro_admin members may use every company.
CREATE TABLE kavro.usuario_empresa (
    usuario        name NOT NULL,
    codigo_empresa integer NOT NULL REFERENCES kavro_fis.empresa,
    PRIMARY KEY (usuario, codigo_empresa)
);

-- Insert/update/delete restrictions per database user (1 = may not).
CREATE TABLE kavro.usuario_restricao (
    usuario   name PRIMARY KEY,
    no_insert integer NOT NULL DEFAULT 0 CHECK (no_insert IN (0, 1)),
    no_update integer NOT NULL DEFAULT 0 CHECK (no_update IN (0, 1)),
    no_delete integer NOT NULL DEFAULT 0 CHECK (no_delete IN (0, 1))
);

CREATE TABLE kavro_fis.situacao_tributaria (
    codigo_situacao_tributaria varchar(3) PRIMARY KEY,
    descricao                  varchar(200) NOT NULL,
    diferimento                integer NOT NULL DEFAULT 0,
    codigo_tipo_tributacao     integer
);

CREATE TABLE kavro_ven.categoria_pedido (
    sequencial_categoria_pedido integer PRIMARY KEY,
    descricao                   varchar(100) NOT NULL,
    ativa                       integer NOT NULL DEFAULT 1
);

CREATE TABLE kavro_ven.layout_exp (
    id_layout_exp integer PRIMARY KEY,
    descricao     varchar(100) NOT NULL,
    ativo         integer NOT NULL DEFAULT 1
);

CREATE TABLE kavro_ven.entidade (
    id_entidade integer PRIMARY KEY,
    nome        varchar(150) NOT NULL,
    cnpj_cpf    varchar(14),
    ativa       integer DEFAULT 1
);

CREATE TABLE kavro_fis.conta_contabil (
    codigo_conta_contabil     integer PRIMARY KEY,
    codigo_empresa            integer NOT NULL REFERENCES kavro_fis.empresa,
    conta                     varchar(30) NOT NULL,
    descricao                 varchar(150) NOT NULL,
    classificacao             varchar(40),
    tipo_classificacao        varchar(1),
    codigo_conta_contabil_pai integer REFERENCES kavro_fis.conta_contabil,
    ativa                     integer NOT NULL DEFAULT 1
);
CREATE INDEX conta_contabil_pai ON kavro_fis.conta_contabil (codigo_conta_contabil_pai);
CREATE INDEX conta_contabil_conta ON kavro_fis.conta_contabil (conta);
