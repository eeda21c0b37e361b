-- Simple registries that items point to: units of measure (with the CT-e unit list they may be
-- tied to), identifications, packagings, conservation types, and the packing registries of the
-- regional agricultural agency (INDEA).

-- Units of the transport document (CT-e): the fixed list of the CT-e layout.
CREATE TABLE kavro_fis.cte_unidade_medida (
    codigo_unidade_medida varchar(2) PRIMARY KEY,
    descricao             varchar(60) NOT NULL
);

CREATE VIEW kavro_fis.v_cte_unidade_medida AS
    SELECT codigo_unidade_medida, descricao FROM kavro_fis.cte_unidade_medida;

INSERT INTO kavro_fis.cte_unidade_medida (codigo_unidade_medida, descricao) VALUES
 ('00', 'M3'), ('01', 'KG'), ('02', 'TON'), ('03', 'UNIDADE'), ('04', 'LITROS'), ('05', 'MMBTU');

-- Unit of measure, keyed by its abbreviation, always in upper case.
CREATE TABLE kavro_mat.unidade_medida (
    codigo_unidade_medida varchar(3) NOT NULL,
    descricao             varchar(40) NOT NULL,
    fator                 varchar(1) NOT NULL DEFAULT 'D',
    unidade_medida_cte    varchar(2),
    CONSTRAINT unidade_medida_pk PRIMARY KEY (codigo_unidade_medida),
    CONSTRAINT unidade_medida_sigla_maiuscula CHECK (codigo_unidade_medida = upper(codigo_unidade_medida)),
    CONSTRAINT unidade_medida_fator_ck CHECK (fator IN ('I', 'D')),
    CONSTRAINT unidade_medida_cte_fk FOREIGN KEY (unidade_medida_cte)
        REFERENCES kavro_fis.cte_unidade_medida (codigo_unidade_medida)
);
-- A CT-e unit is tied to one unit of measure at most.
CREATE UNIQUE INDEX unidade_medida_cte_uk ON kavro_mat.unidade_medida (unidade_medida_cte)
    WHERE unidade_medida_cte IS NOT NULL;

-- Identification: how purchasing treats the materials that carry it.
CREATE TABLE kavro_mat.identificacao (
    codigo_identificacao        integer NOT NULL,
    descricao                   varchar(40) NOT NULL,
    compra                      integer NOT NULL DEFAULT 0,
    confirma                    integer NOT NULL DEFAULT 0,
    gera_solicitacao_automatica integer NOT NULL DEFAULT 0,
    CONSTRAINT identificacao_pk PRIMARY KEY (codigo_identificacao),
    CONSTRAINT identificacao_flags_ck CHECK (compra IN (0, 1) AND confirma IN (0, 1)
                                             AND gera_solicitacao_automatica IN (0, 1))
);

-- Code proposed for a new identification (used as it is: the caller adds nothing).
CREATE OR REPLACE FUNCTION kavro_mat.ultima_identificacao() RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT coalesce(max(codigo_identificacao), 0) + 1 FROM kavro_mat.identificacao
$$;

-- Packaging of a product: its weight, an optional plastic wrapping and a size class.
CREATE SEQUENCE kavro_ven.sq_embalagem;
CREATE TABLE kavro_ven.embalagem (
    id_embalagem               integer NOT NULL DEFAULT nextval('kavro_ven.sq_embalagem'),
    descricao                  varchar(60) NOT NULL,
    peso                       numeric(12, 4) NOT NULL DEFAULT 0,
    utiliza_embalagem_plastica integer NOT NULL DEFAULT 0,
    peso_embalagem_plastica    numeric(12, 4) NOT NULL DEFAULT 0,
    tipo                       varchar(20),
    CONSTRAINT embalagem_pk PRIMARY KEY (id_embalagem),
    CONSTRAINT embalagem_plastica_ck CHECK (utiliza_embalagem_plastica IN (0, 1)),
    -- Without plastic wrapping there is no plastic weight.
    CONSTRAINT embalagem_peso_plastico_ck CHECK (utiliza_embalagem_plastica = 1 OR peso_embalagem_plastica = 0)
);
ALTER SEQUENCE kavro_ven.sq_embalagem OWNED BY kavro_ven.embalagem.id_embalagem;

-- Conservation type of a product (chilled, frozen, ...).
CREATE SEQUENCE kavro_ven.sq_id_tipo_conservacao;
CREATE TABLE kavro_ven.tipo_conservacao (
    id_tipo_conservacao integer NOT NULL DEFAULT nextval('kavro_ven.sq_id_tipo_conservacao'),
    descricao           varchar(25) NOT NULL,
    CONSTRAINT tipo_conservacao_pk PRIMARY KEY (id_tipo_conservacao)
);
ALTER SEQUENCE kavro_ven.sq_id_tipo_conservacao OWNED BY kavro_ven.tipo_conservacao.id_tipo_conservacao;

-- Packing type and packing of the regional agricultural agency (INDEA tab of the product).
CREATE TABLE kavro_mat.tipo_embalagem (
    codigo_tipo_embalagem integer NOT NULL,
    descricao             varchar(60) NOT NULL,
    CONSTRAINT tipo_embalagem_pk PRIMARY KEY (codigo_tipo_embalagem)
);

CREATE TABLE kavro_mat.embalagem (
    codigo_embalagem integer NOT NULL,
    descricao        varchar(60) NOT NULL,
    CONSTRAINT embalagem_indea_pk PRIMARY KEY (codigo_embalagem)
);
