/* Weighing types, the ordered attribute lists of their forms, and their links to
   scales (offered, default, series). */

create table WEIGHTING_TYPE (
  ID D_ID not null primary key,
  NAME D_NAME not null,
  IS_ACTIVE D_FLAG default 1 not null,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);

create table WEIGHT_ATTR_TYPE (
  ID D_ID not null primary key,
  ID_WEIGHTING_TYPE D_ID not null references WEIGHTING_TYPE (ID),
  ID_ATTRIBUTE_TYPE D_ID not null references ATTRIBUTE_TYPE (ID),
  NUMBER_ON_LIST integer default 0 not null,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create index IX_WEIGHT_ATTR_TYPE_TYPE on WEIGHT_ATTR_TYPE (ID_WEIGHTING_TYPE);

create table SCALE_WEIGHT_TYPE (
  ID D_ID not null primary key,
  ID_SCALE D_ID not null references SCALE (ID),
  ID_WEIGHTING_TYPE D_ID not null references WEIGHTING_TYPE (ID),
  IS_ACTIVE D_FLAG default 1 not null,
  IS_DEFAULT D_FLAG default 0 not null,
  IS_SERIES D_FLAG default 0 not null,
  IS_DELETED D_FLAG default 0 not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID
);
create index IX_SCALE_WEIGHT_TYPE_SCALE on SCALE_WEIGHT_TYPE (ID_SCALE);

/* Names unique among live rows; an attribute placed once per weighing type; a weighing
   type linked once per scale. */
create unique index UX_WEIGHTING_TYPE_NAME on WEIGHTING_TYPE
  computed by (case when IS_DELETED = 0 then upper(NAME) end);
create unique index UX_WEIGHT_ATTR_TYPE_PLACED on WEIGHT_ATTR_TYPE
  computed by (case when IS_DELETED = 0 then ID_WEIGHTING_TYPE || '/' || ID_ATTRIBUTE_TYPE end);
create unique index UX_SCALE_WEIGHT_TYPE_LINK on SCALE_WEIGHT_TYPE
  computed by (case when IS_DELETED = 0 then ID_SCALE || '/' || ID_WEIGHTING_TYPE end);

create sequence GEN_WEIGHTING_TYPE;
alter sequence GEN_WEIGHTING_TYPE restart with 300;
create sequence GEN_WEIGHT_ATTR_TYPE;
alter sequence GEN_WEIGHT_ATTR_TYPE restart with 300;
create sequence GEN_SCALE_WEIGHT_TYPE;
alter sequence GEN_SCALE_WEIGHT_TYPE restart with 300;

set term ^ ;

/* Live rows that refer to a weighing type: its scale links (weighings add theirs later
   with "create or alter"). Its own attribute placements never count. */
create procedure WEIGHTING_TYPE_IS_REFERENCED (ID D_ID)
returns (IS_REFERENCED D_FLAG)
as
begin
  IS_REFERENCED = 0;
  if (exists (select 1 from SCALE_WEIGHT_TYPE l join SCALE s on s.ID = l.ID_SCALE
              where l.ID_WEIGHTING_TYPE = :ID and l.IS_DELETED = 0 and s.IS_DELETED = 0)) then
    IS_REFERENCED = 1;
end^

create or alter procedure ATTRIBUTE_TYPE_IS_REFERENCED (ID D_ID)
returns (IS_REFERENCED D_FLAG)
as
begin
  IS_REFERENCED = 0;
  if (exists (select 1 from ELEM_ATTR_TYPE p where p.ID_ATTRIBUTE_TYPE = :ID and p.IS_DELETED = 0)
      or exists (select 1 from ELEM_ATTR_VALUE v where v.ID_ATTRIBUTE_TYPE = :ID and v.IS_DELETED = 0)
      or exists (select 1 from WEIGHT_ATTR_TYPE w where w.ID_ATTRIBUTE_TYPE = :ID and w.IS_DELETED = 0)) then
    IS_REFERENCED = 1;
end^

/* IS_SERIES 0: every weighing type, active or not. 1: the types that a live scale link
   marks as series types. */
create procedure WEIGHT_TYPES_SELECT_LIST (IS_SERIES D_FLAG)
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID, IS_ACTIVE D_FLAG)
as
begin
  for select t.ID, t.NAME, t.CREATION_DATE, t.ID_AUTHOR, t.EDIT_DATE, t.ID_EDITOR, t.IS_ACTIVE
      from WEIGHTING_TYPE t
      where t.IS_DELETED = 0
        and (coalesce(:IS_SERIES, 0) = 0
             or exists (select 1 from SCALE_WEIGHT_TYPE l where l.ID_WEIGHTING_TYPE = t.ID
                        and l.IS_SERIES = 1 and l.IS_DELETED = 0))
      order by t.ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :IS_ACTIVE
  do suspend;
end^

/* The attributes of a weighing type in their order. HAS_TARE: an element reference
   whose element type carries the tare attribute (13), so a chosen element can supply
   the tare. */
create procedure WEIGHT_ATTR_TYPE_SELECT_LIST (ID_WEIGHTING_TYPE D_ID)
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID, ID_ATTRIBUTE_TYPE D_ID, ID_DICT_DATA_TYPE D_ID, ID_KIND D_ID, IS_ACTIVE D_FLAG,
  HAS_TARE D_FLAG)
as
begin
  for select p.ID, a.NAME, p.CREATION_DATE, p.ID_AUTHOR, p.EDIT_DATE, p.ID_EDITOR, p.ID_ATTRIBUTE_TYPE,
             a.ID_DICT_DATA_TYPE, a.ID_KIND, a.IS_ACTIVE,
             iif(a.ID_DICT_DATA_TYPE = 21 and exists (
                   select 1 from ELEM_ATTR_TYPE e where e.ID_ELEMENT_TYPE = a.ID_KIND
                   and e.ID_ATTRIBUTE_TYPE = 13 and e.IS_DELETED = 0), 1, 0)
      from WEIGHT_ATTR_TYPE p join ATTRIBUTE_TYPE a on a.ID = p.ID_ATTRIBUTE_TYPE
      where p.ID_WEIGHTING_TYPE = :ID_WEIGHTING_TYPE and p.IS_DELETED = 0 and a.IS_DELETED = 0
      order by p.NUMBER_ON_LIST, p.ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :ID_ATTRIBUTE_TYPE,
           :ID_DICT_DATA_TYPE, :ID_KIND, :IS_ACTIVE, :HAS_TARE
  do suspend;
end^

/* The links of one scale. NAME is the weighing type's name. */
create procedure SCALE_WEIGHT_TYPE_SELECT_LIST (ID_SCALE D_ID)
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID, id_weighting_type D_ID, IS_ACTIVE D_FLAG, IS_DEFAULT D_FLAG, IS_SERIES D_FLAG)
as
begin
  for select l.ID, t.NAME, l.CREATION_DATE, l.ID_AUTHOR, l.EDIT_DATE, l.ID_EDITOR, l.ID_WEIGHTING_TYPE,
             l.IS_ACTIVE, l.IS_DEFAULT, l.IS_SERIES
      from SCALE_WEIGHT_TYPE l join WEIGHTING_TYPE t on t.ID = l.ID_WEIGHTING_TYPE
      where l.ID_SCALE = :ID_SCALE and l.IS_DELETED = 0 and t.IS_DELETED = 0
      order by l.ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :id_weighting_type,
           :IS_ACTIVE, :IS_DEFAULT, :IS_SERIES
  do suspend;
end^

/* -1: another live weighing type has that name; 4: deleted but referenced. */
create procedure WEIGHT_TYPES_INSERT_UPDATE (
  ID D_ID, NAME D_NAME, IS_ACTIVE D_FLAG, IS_DELETED D_FLAG, ID_USER D_ID)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
declare variable REFERENCED D_FLAG;
begin
  NEW_ID = ID;
  STATUS = 0;
  NAME = trim(NAME);
  if (ID = 0) then
  begin
    if (IS_DELETED = 1) then begin STATUS = 2; exit; end
    if (exists (select 1 from WEIGHTING_TYPE t where upper(t.NAME) = upper(:NAME) and t.IS_DELETED = 0)) then
    begin
      STATUS = -1;
      exit;
    end
    NEW_ID = next value for GEN_WEIGHTING_TYPE;
    begin
      insert into WEIGHTING_TYPE (ID, NAME, IS_ACTIVE, IS_DELETED, CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, :NAME, coalesce(:IS_ACTIVE, 1), 0, current_timestamp, :ID_USER);
      STATUS = 1;
      when gdscode no_dup, gdscode unique_key_violation do STATUS = -1;
    end
    exit;
  end
  if (not exists (select 1 from WEIGHTING_TYPE where ID = :ID and IS_DELETED = 0)) then
  begin
    if (IS_DELETED = 1) then STATUS = 2;
    exit;
  end
  if (IS_DELETED = 1) then
  begin
    if (ID between 1 and 300) then exit;
    execute procedure WEIGHTING_TYPE_IS_REFERENCED(:ID) returning_values :REFERENCED;
    if (REFERENCED = 1) then
    begin
      update WEIGHTING_TYPE set IS_ACTIVE = 0, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER where ID = :ID;
      STATUS = 4;
      exit;
    end
    update WEIGHTING_TYPE set IS_DELETED = 1, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER where ID = :ID;
    STATUS = 2;
    exit;
  end
  if (exists (select 1 from WEIGHTING_TYPE t where upper(t.NAME) = upper(:NAME) and t.ID <> :ID
              and t.IS_DELETED = 0)) then
  begin
    STATUS = -1;
    exit;
  end
  update WEIGHTING_TYPE set NAME = :NAME, IS_ACTIVE = coalesce(:IS_ACTIVE, 1), EDIT_DATE = current_timestamp,
    ID_EDITOR = :ID_USER
  where ID = :ID;
  STATUS = 2;
end^

/* An attribute placed on a weighing type. -1: already on it. A new placement goes last. */
create procedure WEIGHT_ATTR_TYPE_INSERT_UPDATE (
  ID D_ID, ID_WEIGHTING_TYPE D_ID, ID_ATTRIBUTE_TYPE D_ID, IS_DELETED D_FLAG, ID_USER D_ID)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
declare variable NUMBER_ON_LIST integer;
begin
  NEW_ID = ID;
  STATUS = 0;
  if (ID = 0 and IS_DELETED = 1) then begin STATUS = 2; exit; end
  if (ID > 0 and not exists (select 1 from WEIGHT_ATTR_TYPE where ID = :ID and IS_DELETED = 0)) then
  begin
    if (IS_DELETED = 1) then STATUS = 2;
    exit;
  end
  if (IS_DELETED = 1) then
  begin
    if (ID between 1 and 300) then exit;
    update WEIGHT_ATTR_TYPE set IS_DELETED = 1, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
    where ID = :ID;
    STATUS = 2;
    exit;
  end
  if (exists (select 1 from WEIGHT_ATTR_TYPE p where p.ID_WEIGHTING_TYPE = :ID_WEIGHTING_TYPE
              and p.ID_ATTRIBUTE_TYPE = :ID_ATTRIBUTE_TYPE and p.ID <> :ID and p.IS_DELETED = 0)) then
  begin
    STATUS = -1;
    exit;
  end
  if (not exists (select 1 from WEIGHTING_TYPE where ID = :ID_WEIGHTING_TYPE and IS_DELETED = 0)
      or not exists (select 1 from ATTRIBUTE_TYPE where ID = :ID_ATTRIBUTE_TYPE and IS_DELETED = 0)) then
    exit;
  if (ID = 0) then
  begin
    select coalesce(max(NUMBER_ON_LIST), 0) + 1 from WEIGHT_ATTR_TYPE
    where ID_WEIGHTING_TYPE = :ID_WEIGHTING_TYPE and IS_DELETED = 0 into :NUMBER_ON_LIST;
    NEW_ID = next value for GEN_WEIGHT_ATTR_TYPE;
    begin
      insert into WEIGHT_ATTR_TYPE (ID, ID_WEIGHTING_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST, IS_DELETED,
        CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, :ID_WEIGHTING_TYPE, :ID_ATTRIBUTE_TYPE, :NUMBER_ON_LIST, 0, current_timestamp, :ID_USER);
      STATUS = 1;
      when gdscode no_dup, gdscode unique_key_violation do STATUS = -1;
    end
    exit;
  end
  update WEIGHT_ATTR_TYPE set ID_ATTRIBUTE_TYPE = :ID_ATTRIBUTE_TYPE, EDIT_DATE = current_timestamp,
    ID_EDITOR = :ID_USER
  where ID = :ID;
  STATUS = 2;
end^

/* A weighing type offered on a scale. -1: the type is already linked to the scale.
   A scale keeps one default: a link stored as default clears the others. */
create procedure SCALE_WEIGHT_TYPE_INSERT_UPDATE (
  ID D_ID, ID_WEIGHTING_TYPE D_ID, ID_SCALE D_ID, IS_ACTIVE D_FLAG, IS_DEFAULT D_FLAG, IS_SERIES D_FLAG,
  IS_DELETED D_FLAG, ID_USER D_ID)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
begin
  NEW_ID = ID;
  STATUS = 0;
  if (ID = 0 and IS_DELETED = 1) then begin STATUS = 2; exit; end
  if (ID > 0 and not exists (select 1 from SCALE_WEIGHT_TYPE where ID = :ID and IS_DELETED = 0)) then
  begin
    if (IS_DELETED = 1) then STATUS = 2;
    exit;
  end
  if (IS_DELETED = 1) then
  begin
    update SCALE_WEIGHT_TYPE set IS_DELETED = 1, IS_DEFAULT = 0, EDIT_DATE = current_timestamp,
      ID_EDITOR = :ID_USER
    where ID = :ID;
    STATUS = 2;
    exit;
  end
  if (exists (select 1 from SCALE_WEIGHT_TYPE l where l.ID_SCALE = :ID_SCALE
              and l.ID_WEIGHTING_TYPE = :ID_WEIGHTING_TYPE and l.ID <> :ID and l.IS_DELETED = 0)) then
  begin
    STATUS = -1;
    exit;
  end
  if (not exists (select 1 from SCALE where ID = :ID_SCALE and IS_DELETED = 0)
      or not exists (select 1 from WEIGHTING_TYPE where ID = :ID_WEIGHTING_TYPE and IS_DELETED = 0)) then
    exit;
  if (IS_DEFAULT = 1) then
    update SCALE_WEIGHT_TYPE set IS_DEFAULT = 0
    where ID_SCALE = :ID_SCALE and ID <> :ID and IS_DEFAULT = 1;
  if (ID = 0) then
  begin
    NEW_ID = next value for GEN_SCALE_WEIGHT_TYPE;
    begin
      insert into SCALE_WEIGHT_TYPE (ID, ID_SCALE, ID_WEIGHTING_TYPE, IS_ACTIVE, IS_DEFAULT, IS_SERIES, IS_DELETED,
        CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, :ID_SCALE, :ID_WEIGHTING_TYPE, coalesce(:IS_ACTIVE, 1), coalesce(:IS_DEFAULT, 0),
        coalesce(:IS_SERIES, 0), 0, current_timestamp, :ID_USER);
      STATUS = 1;
      when gdscode no_dup, gdscode unique_key_violation do STATUS = -1;
    end
    exit;
  end
  update SCALE_WEIGHT_TYPE set ID_SCALE = :ID_SCALE, ID_WEIGHTING_TYPE = :ID_WEIGHTING_TYPE,
    IS_ACTIVE = coalesce(:IS_ACTIVE, 1), IS_DEFAULT = coalesce(:IS_DEFAULT, 0), IS_SERIES = coalesce(:IS_SERIES, 0),
    EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
  where ID = :ID;
  STATUS = 2;
end^

create procedure WEIGHT_ATTR_TYPE_QUEUE_UPDATE (ID D_ID, NUMBER_ON_LIST integer)
as
begin
  update WEIGHT_ATTR_TYPE set NUMBER_ON_LIST = :NUMBER_ON_LIST where ID = :ID;
end^

set term ; ^

commit;
